/*
 * Gives callers one way to read and write a chip in four file formats, chosen by a table that
 * pairs each format with its names, endings, reader and writer. Small adapters bring the different
 * codecs to one signature, so a read runs from file bytes through the row's reader to chip
 * contents, and a write from chip contents through the row's writer to file bytes. The record
 * layout travels beside the chip; the raw and glyph text adapters ignore it. The table is constant
 * and is the only state shared here, so calls may come in any order.
 */
#include "tool/ImageFormats.h"

#include "image/ImageFile.h"
#include "tool/GlyphText.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace rm4 {

namespace {

// Changes ASCII letters alone, so the result does not depend on the locale and other bytes pass
// through as they are.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The view shares the caller's memory, so the bytes must outlive it.
std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::uint8_t> FromText(const std::string& text) { return {text.begin(), text.end()}; }

ChipContents ReadRaw(std::span<const std::uint8_t> contents, std::optional<std::uint64_t> /*base*/,
                     RecordLayout& /*layout*/)
{
    // A shorter file cannot hold the 256-byte image; a longer one is kept whole as a larger chip.
    if (contents.size() < ImageSize)
        throw ImageIoError(io_message::ReadPastEnd);
    return WholeChip({contents.begin(), contents.end()});
}

std::vector<std::uint8_t> WriteRaw(const ChipContents& chip, const RecordLayout& /*layout*/)
{
    // A raw file cannot leave an address out as record files do, hence the fill value for gaps.
    return FitChip(chip, chip.size(), GapFill);
}

ChipContents ReadIntel(std::span<const std::uint8_t> contents, std::optional<std::uint64_t> base, RecordLayout& layout)
{
    return ReadIntelHex(AsText(contents), layout, base);
}

std::vector<std::uint8_t> WriteIntel(const ChipContents& chip, const RecordLayout& layout)
{
    return FromText(WriteIntelHex(chip, layout));
}

ChipContents ReadMotorola(std::span<const std::uint8_t> contents, std::optional<std::uint64_t> base,
                          RecordLayout& layout)
{
    return ReadSRecord(AsText(contents), layout, base);
}

std::vector<std::uint8_t> WriteMotorola(const ChipContents& chip, const RecordLayout& layout)
{
    return FromText(WriteSRecord(chip, layout));
}

ChipContents ReadText(std::span<const std::uint8_t> contents, std::optional<std::uint64_t> /*base*/,
                      RecordLayout& /*layout*/)
{
    const TBuf image = ReadGlyphText(AsText(contents));
    return WholeChip({image.begin(), image.end()});
}

std::vector<std::uint8_t> WriteText(const ChipContents& chip, const RecordLayout& /*layout*/)
{
    // Checked before the image is taken, so a larger chip is refused rather than cut down.
    if (chip.size() != ImageSize)
        throw std::invalid_argument("glyph text holds the 256-byte image only");
    return FromText(WriteGlyphText(ChipImage(chip)));
}

// Endings stand in lower case without the dot, as EndingFormat compares them. One listed under two
// formats would go to the earlier table row.
constexpr std::array<std::string_view, 1> BinEndings{"bin"};
constexpr std::array<std::string_view, 3> IntelEndings{"hex", "ihx", "ihex"};
constexpr std::array<std::string_view, 6> MotorolaEndings{"srec", "s19", "s28", "s37", "mot", "mhx"};
constexpr std::array<std::string_view, 1> TextEndings{"txt"};

// clang-format off
constexpr std::array<FormatRow, 4> Table{{
    // format              name    endings          title         filter title   reader        writer         by contents  whole chip  records
    {FileFormat::Bin,      "bin",  BinEndings,      "binary",     "",            ReadRaw,      WriteRaw,      false,       true,       false},
    {FileFormat::IntelHex, "ihex", IntelEndings,    "Intel HEX",  "Intel HEX",   ReadIntel,    WriteIntel,    true,        true,       true},
    {FileFormat::SRecord,  "srec", MotorolaEndings, "S-record",   "S-records",   ReadMotorola, WriteMotorola, true,        true,       true},
    {FileFormat::Text,     "text", TextEndings,     "glyph text", "Glyph text",  ReadText,     WriteText,     true,        false,      false},
}};
// clang-format on

} // namespace

std::span<const FormatRow> Formats() { return Table; }

// Searches by value, so the order of the rows need not follow the enumeration. The reference
// points into the constant table and stays valid.
const FormatRow& FormatRowOf(FileFormat format)
{
    const auto row = std::ranges::find(Table, format, &FormatRow::format);
    if (row == Table.end())
        throw std::invalid_argument("no such format");
    return *row;
}

std::optional<FileFormat> ParseFormatName(std::string_view name)
{
    // Names match whole: "IHEX" is found, but "hex" is not, being an ending rather than a name.
    const std::string lower = Lower(name);
    for (const FormatRow& row : Table) {
        if (row.name == lower)
            return row.format;
    }
    return std::nullopt;
}

std::string_view FormatName(FileFormat format) { return FormatRowOf(format).name; }

std::string_view FormatTitle(FileFormat format) { return FormatRowOf(format).title; }

std::span<const std::string_view> FormatEndings(FileFormat format) { return FormatRowOf(format).endings; }

std::optional<FileFormat> EndingFormat(std::string_view path)
{
    // Directories are cut off first, or the dot in "fonts.hex/rom" would count as an ending.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot alone marks no ending, so ".hex" gives nothing, while "a.v2.S19" gives
    // S-record.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string ending = Lower(name.substr(dot + 1));
    for (const FormatRow& row : Table) {
        if (std::ranges::find(row.endings, ending) != row.endings.end())
            return row.format;
    }
    return std::nullopt;
}

FileFormat GuessFormat(std::string_view path) { return EndingFormat(path).value_or(FileFormat::Bin); }

std::string DescribeEndings()
{
    std::string text;
    for (const FormatRow& row : Table) {
        std::string name(row.name);
        // Pads to a column of six, "bin" gaining three blanks; a longer name would be cut.
        name.resize(6, ' ');
        text += Concat("  ", name);
        for (const std::string_view ending : row.endings)
            text += Concat(" .", ending);
        text += Concat("  ", row.title, "\n");
    }
    return text;
}

ChipContents ReadChipFile(const std::string& path, FileFormat format)
{
    const FormatRow& row = FormatRowOf(format);
    std::vector<std::uint8_t> contents;
    try {
        contents = ReadFileBytes(path, row.recognisedByContents ? MaxTextFileSize : MaxChipSize);
    } catch (const ImageIoError& error) {
        // For a raw file the size limit is the chip limit, so the error can say so; a text file's
        // length does not tell the chip's size, and its error goes on unchanged.
        if (error.code() != EFBIG || row.recognisedByContents)
            throw;
        throw FormatError("more than the 16 MiB of the largest chip");
    }
    RecordLayout layout;
    // Without a base, a record file whose lowest address is $8010 gives a chip starting at $8000.
    // The layout is dropped on return.
    return row.read(contents, std::nullopt, layout);
}

std::vector<std::uint8_t> EncodeChip(FileFormat format, std::span<const std::uint8_t> bytes,
                                     const WriteOptions& options)
{
    // The layout starts from the defaults and lists no records of a file read, so record writers
    // split the bytes afresh, 16 to a record. Count type 5 is a request: WriteSRecord turns it
    // into 6 above 65535 records.
    RecordLayout layout;
    layout.base = options.base;
    layout.countType = options.countRecord ? 5 : 0;
    return FormatRowOf(format).write(WholeChip({bytes.begin(), bytes.end()}), layout);
}

} // namespace rm4
