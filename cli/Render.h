// Drawing glyphs to PNG with Qt's image classes; no display is needed.
#pragma once

#include "image/FontImage.h"
#include "tool/Teleprint.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <memory>
#include <string>

class QGuiApplication;

namespace rm4 {

// Text on an image needs a QGuiApplication. This makes one on Qt's
// offscreen platform when the process has none, for as long as it lives.
class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    std::unique_ptr<QGuiApplication> app_;
};

// All 28 glyphs, seven across, as round dots in the editor's colours, each
// headed by its offset, characters and code label, under a title.
// Scale 1 draws dots 11 pixels wide.
QImage RenderSheet(const TBuf& image, const std::string& title, int scale);
QSize SheetSize(int scale);
QPoint SheetDotCentre(int slot, int row, int column, int scale);

// The printed text: ink dots on paper, three blank columns between the
// characters, a line of text per row of glyphs.
QImage RenderPrinted(const Transmission& sent, const TBuf& letters, const TBuf& figures, int scale);
QPoint PrintedDotCentre(int line, int character, int row, int column, int scale);

// Encodes as PNG and saves with the core's safe save; throws ImageIoError.
void SavePng(const QImage& image, const std::string& path);

} // namespace rm4
