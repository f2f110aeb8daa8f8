#include "tool/ImageFormats.h"

#include "image/ImageFile.h"
#include "tool/GlyphText.h"
#include "tool/HexRecords.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace rm4 {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::optional<FileFormat> ParseFormatName(std::string_view name)
{
    const std::string lower = Lower(name);
    if (lower == "bin")
        return FileFormat::Bin;
    if (lower == "ihex")
        return FileFormat::IntelHex;
    if (lower == "srec")
        return FileFormat::SRecord;
    if (lower == "text")
        return FileFormat::Text;
    return std::nullopt;
}

std::string_view FormatName(FileFormat format)
{
    switch (format) {
    case FileFormat::Bin: return "bin";
    case FileFormat::IntelHex: return "ihex";
    case FileFormat::SRecord: return "srec";
    case FileFormat::Text: return "text";
    }
    return "bin";
}

FileFormat GuessFormat(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return FileFormat::Bin;
    const std::string ending = Lower(name.substr(dot + 1));
    static constexpr std::array<std::string_view, 3> IntelEndings{"hex", "ihx", "ihex"};
    static constexpr std::array<std::string_view, 6> MotorolaEndings{"srec", "s19", "s28", "s37", "mot", "mhx"};
    if (std::find(IntelEndings.begin(), IntelEndings.end(), ending) != IntelEndings.end())
        return FileFormat::IntelHex;
    if (std::find(MotorolaEndings.begin(), MotorolaEndings.end(), ending) != MotorolaEndings.end())
        return FileFormat::SRecord;
    if (ending == "txt")
        return FileFormat::Text;
    return FileFormat::Bin;
}

ChipContents ReadChipFile(const std::string& path, FileFormat format)
{
    switch (format) {
    case FileFormat::Bin: {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = ReadFileBytes(path, MaxChipSize);
        } catch (const ImageIoError& error) {
            if (error.code() != EFBIG)
                throw;
            throw FormatError("more than the 64 KiB of the largest chip");
        }
        if (bytes.size() < ImageSize)
            throw ImageIoError(io_message::ReadPastEnd);
        return WholeChip(std::move(bytes));
    }
    case FileFormat::IntelHex:
    case FileFormat::SRecord: {
        const std::vector<std::uint8_t> text = ReadFileBytes(path, MaxTextFileSize);
        return format == FileFormat::IntelHex ? ReadIntelHex(AsText(text)) : ReadSRecord(AsText(text));
    }
    case FileFormat::Text: {
        const TBuf image = ReadGlyphText(AsText(ReadFileBytes(path, MaxTextFileSize)));
        return WholeChip({image.begin(), image.end()});
    }
    }
    throw std::invalid_argument("no such format");
}

TBuf ReadImage(const std::string& path, FileFormat format) { return ChipImage(ReadChipFile(path, format)); }

std::vector<std::uint8_t> EncodeChip(FileFormat format, std::span<const std::uint8_t> bytes,
                                     const WriteOptions& options)
{
    const auto fromText = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    switch (format) {
    case FileFormat::Bin: return {bytes.begin(), bytes.end()};
    case FileFormat::IntelHex: return fromText(WriteIntelHex(bytes));
    case FileFormat::SRecord: return fromText(WriteSRecord(bytes, options.countRecord));
    case FileFormat::Text: {
        if (bytes.size() != ImageSize)
            throw std::invalid_argument("glyph text holds the 256-byte image only");
        TBuf image{};
        std::copy(bytes.begin(), bytes.end(), image.begin());
        return fromText(WriteGlyphText(image));
    }
    }
    return {};
}

} // namespace rm4
