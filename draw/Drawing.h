// rm4font's pictures drawn with Qt's image classes, no display needed: the
// sheet of all glyphs and the printed page, each cell and glyph as the
// shared painter draws it (ui/GlyphPainter.h), and encoded as PNG in
// memory. The drawing module's functions (DrawModule.h) are these.
#pragma once

#include "draw/DrawModule.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <memory>
#include <optional>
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

// The sheet: each cell as the painter draws it (offset, characters, code
// label and dots in the editor's colours, the slot's problems marked),
// under the title. A null image when there is no memory for it.
QImage RenderSheet(const SheetRequest& request);
QSize SheetSize(int scale);
QPoint SheetCellOrigin(int slot, int scale);
QPoint SheetDotCentre(int slot, int row, int column, int scale);

// The printed page: ink dots on paper, a line of the page per printed line.
QImage RenderPage(const PageRequest& request);
QSize PageSize(const PageRequest& request);

// The PNG file of the image; nothing when the encoder refuses it.
std::optional<std::string> EncodePng(const QImage& image);

// The module's functions: the size checked against MaxPicturePixels, then
// drawn and encoded.
DrawnPng DrawSheetPng(const SheetRequest& request) noexcept;
DrawnPng DrawPagePng(const PageRequest& request) noexcept;

} // namespace rm4
