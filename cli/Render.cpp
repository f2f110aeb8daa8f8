/*
 * Connects the core to the drawing module: images and transmissions become plain requests, the
 * module turns a request into PNG bytes, and the bytes are saved. RunRender and RunPreview both go
 * through DrawPng, which loads the module, draws, saves and words the report. A picture that was
 * not drawn comes back as an outcome, not an exception, and SaveDrawn turns it into one.
 */
#include "cli/Render.h"

#include "cli/DrawLoader.h"
#include "image/CodeLabels.h"
#include "image/ImageFile.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <cstdint>
#include <span>

namespace rm4 {

SheetRequest SheetOf(const TBuf& image, const std::string& title, int scale)
{
    SheetRequest request;
    request.title = title;
    request.scale = scale;
    for (int slot = 0; slot < SlotCount; ++slot)
        request.cells[static_cast<std::size_t>(slot)]
            = {SlotPicture(image, SlotAddr(slot)), SlotHeading(slot), CodeLabel(slot)};
    return request;
}

PageRequest PageOf(const Transmission& sent, const TBuf& letters, const TBuf& figures, int scale)
{
    return {PrintedPictures(sent, letters, figures), scale};
}

namespace {

std::string SizeText(const DrawnPng& drawn)
{
    return Concat(std::to_string(drawn.width), " x ", std::to_string(drawn.height));
}

// Draws with the drawing module, which only drawing loads: check and the
// others never load Qt, which keeps them quick over thousands of files.
// Saves the PNG with the file's name on any failure and gives the line
// that reports it.
template <class Draw>
std::string DrawPng(const PngOptions& png, Draw draw)
{
    // Loading and drawing stay outside WithFileName, so a module that cannot be loaded is not
    // blamed on the PNG file.
    const DrawnPng drawn = draw(LoadDrawModule());
    WithFileName(png.file, [&] { SaveDrawn(drawn, png.file); });
    return Concat(SafeText(png.file), ": ", SizeText(drawn), " pixels\n");
}

} // namespace

void SaveDrawn(const DrawnPng& drawn, const std::string& path)
{
    // Every outcome but Drawn throws here, before the file is touched. The size is filled in even
    // when nothing was drawn, so the messages can give it.
    switch (drawn.outcome) {
    case DrawnPng::Outcome::Drawn: break;
    case DrawnPng::Outcome::TooLarge:
        throw ToolError(Concat("the picture would be ", SizeText(drawn), " pixels, over the limit of ",
                               std::to_string(MaxPicturePixels / 1'000'000), " million pixels"));
    case DrawnPng::Outcome::NoMemory:
        throw ToolError(Concat("not enough memory for a picture of ", SizeText(drawn), " pixels"));
    case DrawnPng::Outcome::EncoderRefused:
        throw FileError(path, Concat("the PNG encoder refused the picture of ", SizeText(drawn), " pixels"));
    }
    SaveFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(drawn.png.data()), drawn.png.size()));
}

int RunRender(const std::string& image, const ReadChoice& read, const PngOptions& png, std::ostream& out,
              std::ostream& err)
{
    // Read before DrawPng is called, so an image that cannot be read fails without loading the
    // module.
    const TBuf bytes = ChipImage(ReadChipNoted(image, read, err).chip);
    const SheetRequest sheet = SheetOf(bytes, image, png.scale);
    out << DrawPng(png, [&](const DrawFunctions& module) { return module.drawSheet(sheet); });
    return ExitOk;
}

int RunPreview(const PreviewOptions& options, const PngOptions& png, std::ostream& out, std::ostream& err)
{
    const Preview prepared = PreparePreview(options, err);
    // Also tells whether a picture was made: DrawPng's line is never empty.
    std::string saved;
    if (!png.file.empty()) {
        // Drawn first, so that a picture that cannot be made prints nothing.
        const PageRequest page = PageOf(prepared.sent, prepared.letters, prepared.figures, png.scale);
        saved = DrawPng(png, [&](const DrawFunctions& module) { return module.drawPage(page); });
    }
    // The flag is true only when no PNG was asked for.
    WritePreview(prepared, options, png.file.empty(), out);
    if (!saved.empty())
        out << '\n' << saved;
    return ExitOk;
}

} // namespace rm4
