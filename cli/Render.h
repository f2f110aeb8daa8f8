// The subcommands that draw PNG pictures: what to draw is described here,
// the drawing module draws it (draw/DrawModule.h), loaded only now, and the
// file is written with the core's safe save. No Qt on this side.
#pragma once

#include "draw/DrawModule.h"
#include "image/FontImage.h"
#include "tool/Commands.h"
#include "tool/Teleprint.h"

#include <ostream>
#include <string>

namespace rm4 {

// Where a subcommand draws to, and how large.
struct PngOptions {
    std::string file{};
    int scale = 2; // 1 draws dots 11 pixels wide
};
inline constexpr int MinScale = 1;
inline constexpr int MaxScale = 16;

// The sheet of an image: every slot's picture and labels, under the title.
SheetRequest SheetOf(const TBuf& image, const std::string& title, int scale);

// The page the teleprinter prints for what was sent.
PageRequest PageOf(const Transmission& sent, const TBuf& letters, const TBuf& figures, int scale);

// Writes a drawn picture to path with the core's safe save, so that a
// failure keeps the old file; the save's failure throws ImageIoError. A
// picture that was not drawn throws a ToolError saying why, one the PNG
// encoder refused a FileError naming path; nothing is written then.
void SaveDrawn(const DrawnPng& drawn, const std::string& path);

// rm4font render: the sheet of an image to a PNG file, then its size on
// out; notes on how the image was read go to err. A file that cannot be
// read or written throws a FileError.
int RunRender(const std::string& image, const ReadChoice& read, const PngOptions& png, std::ostream& out,
              std::ostream& err);

// rm4font preview: the codes sent and the printed text, as text art on out
// or, when png names a file, drawn to it; notes on how the images were
// read go to err. Throws a ToolError as the
// subcommands in tool/Commands do.
int RunPreview(const PreviewOptions& options, const PngOptions& png, std::ostream& out, std::ostream& err);

} // namespace rm4
