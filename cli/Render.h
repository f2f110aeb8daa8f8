// Drawing glyphs to PNG with Qt's image classes, and the subcommands that
// draw; no display is needed.
#pragma once

#include "image/FontImage.h"
#include "tool/Commands.h"
#include "tool/Teleprint.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <memory>
#include <ostream>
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

// All 28 glyphs, seven across, each in its cell as the painter draws it
// (ui/GlyphPainter.h): offset, characters, code label and dots in the
// editor's colours, with the problems of the slot marked, under a title.
// Scale 1 draws dots 11 pixels wide.
QImage RenderSheet(const TBuf& image, const std::string& title, int scale);
QSize SheetSize(int scale);
QPoint SheetCellOrigin(int slot, int scale);
QPoint SheetDotCentre(int slot, int row, int column, int scale);

// The printed text: ink dots on paper, a line of the page per printed line.
QImage RenderPrinted(const Transmission& sent, const TBuf& letters, const TBuf& figures, int scale);
QSize PrintedSize(const Transmission& sent, int scale);

// The largest picture drawn, decided before anything is allocated: 256 MB
// of pixels.
inline constexpr long long MaxPicturePixels = 64'000'000;

// Encodes as PNG and saves with the core's safe save, so that a failure
// keeps the old file. A save that fails throws ImageIoError; a picture the
// encoder refuses throws a FileError naming path.
void SavePng(const QImage& image, const std::string& path);

// Where a subcommand draws to, and how large.
struct PngOptions {
    std::string file{};
    int scale = 2; // 1 draws dots 11 pixels wide
};
inline constexpr int MinScale = 1;
inline constexpr int MaxScale = 16;

// rm4font render: the sheet of an image to a PNG file, then its size on
// out. A file that cannot be read or written throws a FileError.
int RunRender(const std::string& image, const PngOptions& png, std::ostream& out);

// rm4font preview: the codes sent and the printed text, as text art on out
// or, when png names a file, drawn to it. Throws a ToolError as the
// subcommands in tool/Commands do.
int RunPreview(const PreviewOptions& options, const PngOptions& png, std::ostream& out);

} // namespace rm4
