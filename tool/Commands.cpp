#include "tool/Commands.h"

#include "image/ImageFile.h"
#include "tool/Check.h"
#include "tool/Checksums.h"
#include "tool/Diff.h"
#include "tool/GlyphArt.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

namespace rm4 {

namespace {

FileFormat FormatOf(const std::optional<FileFormat>& given, const std::string& path)
{
    return given ? *given : GuessFormat(path);
}

} // namespace

std::optional<std::size_t> ParseSize(std::string_view text)
{
    unsigned long factor = 1;
    if (text.ends_with('K') || text.ends_with('k')) {
        text.remove_suffix(1);
        factor = 1024;
    }
    const std::optional<unsigned long> value = ParseNumber(text);
    if (!value || *value > (1UL << 30))
        return std::nullopt;
    return static_cast<std::size_t>(*value * factor);
}

std::optional<std::uint8_t> ParseByte(std::string_view text)
{
    const std::optional<unsigned long> value = ParseNumber(text);
    if (!value || *value > 0xFF)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

std::optional<int> ParseSlotOffset(std::string_view text)
{
    const std::optional<unsigned long> value = ParseNumber(text);
    if (!value || *value > static_cast<unsigned long>(LastSlotAddr) || !IsSlotAddr(static_cast<int>(*value)))
        return std::nullopt;
    return static_cast<int>(*value);
}

TBuf LoadImageNamed(const std::string& path)
{
    return WithFileName(path, [&] { return ReadImage(path); });
}

ChipContents LoadChipNamed(const std::string& path, FileFormat format, std::size_t size, std::uint8_t fill)
{
    return WithFileName(path, [&] { return ReadChipFile(path, format, size, fill); });
}

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err)
{
    bool problems = false;
    bool failed = false;
    if (options.json)
        out << "{\"files\":[";
    bool first = true;
    for (const std::string& file : options.files) {
        if (options.json)
            out << (first ? "\n" : ",\n"); // a file to a line
        first = false;
        TBuf image;
        try {
            image = ReadImage(file);
        } catch (const std::runtime_error& error) { // ImageIoError, FormatError
            failed = true;
            err << "rm4font: " << file << ": " << error.what() << '\n';
            if (options.json)
                WriteCheckJsonError(out, file, error.what());
            continue;
        }
        const std::vector<Problem> found = CheckImage(image);
        problems = problems || !found.empty();
        if (options.json) {
            WriteCheckJson(out, file, found);
        } else if (found.empty()) {
            if (!options.quiet)
                out << file << ": ok\n";
        } else {
            for (const Problem& problem : found)
                out << file << ": " << DescribeProblem(problem) << '\n';
        }
    }
    if (options.json)
        out << "\n]}\n";
    return failed ? ExitError : (problems ? ExitProblems : ExitOk);
}

int RunShow(const ShowOptions& options, std::ostream& out)
{
    const TBuf image = LoadImageNamed(options.file);
    out << (options.slot ? ShowSlot(image, *options.slot, options.ascii) : ShowImage(image, options.ascii));
    return ExitOk;
}

int RunDump(const std::string& file, std::ostream& out)
{
    for (const std::string& line : HexDumpLines(LoadImageNamed(file)))
        out << line << '\n';
    return ExitOk;
}

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err)
{
    const FileFormat from = FormatOf(options.from, options.in);
    const FileFormat to = FormatOf(options.to, options.out);
    const std::size_t size = options.pad.value_or(ImageSize);
    if (to == FileFormat::Text && size != ImageSize)
        throw FormatError("glyph text holds the 256-byte image alone; --pad does not apply");
    const ChipContents chip = LoadChipNamed(options.in, from, size, options.fill);
    if (chip.unsetInImage > 0) {
        err << "rm4font: note: " << options.in << " gives " << ImageSize - chip.unsetInImage
            << " of the 256 bytes of the image; the others are $" << HexText(options.fill, 2) << '\n';
    }
    const std::vector<std::uint8_t> bytes = EncodeChip(to, chip.bytes, {options.countRecord});
    WithFileName(options.out, [&] { SaveFileBytes(options.out, bytes); });
    out << options.in << " (" << FormatName(from) << ") -> " << options.out << " (" << FormatName(to) << "), " << size
        << " bytes";
    if (size > ImageSize)
        out << " padded with $" << HexText(options.fill, 2);
    out << '\n';
    return ExitOk;
}

int RunDiff(const std::string& a, const std::string& b, bool ascii, std::ostream& out)
{
    const TBuf imageA = LoadImageNamed(a);
    const TBuf imageB = LoadImageNamed(b);
    const std::string text = FormatDiff(a, imageA, b, imageB, ascii);
    out << text;
    return text.empty() ? ExitOk : ExitProblems;
}

int RunSum(const SumOptions& options, std::ostream& out)
{
    const std::size_t size = options.pad.value_or(ImageSize);
    const ChipContents chip = LoadChipNamed(options.file, GuessFormat(options.file), size, options.fill);
    const auto line = [&](std::span<const std::uint8_t> bytes, std::string_view what) {
        out << options.file << ": sum " << HexText(ByteSum(bytes), 4) << "  crc32 " << HexText(Crc32(bytes), 8) << "  ("
            << bytes.size() << " bytes" << what << ")\n";
    };
    line(std::span(chip.bytes).first(ImageSize), "");
    if (options.pad)
        line(chip.bytes, Concat(", chip padded with $", HexText(options.fill, 2)));
    return ExitOk;
}

Preview PreparePreview(const PreviewOptions& options)
{
    Preview preview;
    preview.letters = LoadImageNamed(options.file);
    preview.oneImage = !options.figures;
    preview.figures = options.figures ? LoadImageNamed(*options.figures) : preview.letters;
    preview.sent = EncodeText(options.text, options.variant, options.width);
    return preview;
}

void WritePreview(const Preview& preview, const PreviewOptions& options, bool art, std::ostream& out)
{
    out << "Codes sent (" << (options.variant == Variant::Italian ? "Italian" : "US") << " variant):\n"
        << CodeListing(preview.sent);
    if (preview.oneImage && PrintsFigures(preview.sent))
        out << "\nNote: no --figures image given; " << options.file << " serves both cases.\n";
    if (art)
        out << '\n' << PrintedArt(preview.sent, preview.letters, preview.figures, options.ascii);
}

} // namespace rm4
