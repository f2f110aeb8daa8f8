// The file formats a chip is read from and written to, as one table: a row
// for each format says what it is called, the endings that name it, its
// reader and writer and what it can hold. Everything that names formats
// (rm4font's help, options and messages, the editor's file dialogs and
// error titles, the bash completion through rm4font's help) takes them
// from here, so a new format is a codec and a row.
#pragma once

#include "image/FontImage.h"
#include "tool/Chip.h"
#include "tool/HexRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

enum class FileFormat { Bin, IntelHex, SRecord, Text };

struct FormatRow {
    FileFormat format;
    std::string_view name; // rm4font's --from and --to: "ihex"
    // The endings that name it, lower case and without the dot; the first
    // is the one it is saved with.
    std::span<const std::string_view> endings;
    std::string_view title; // "Intel HEX": "Not a valid Intel HEX file", "read as Intel HEX"
    // The file dialogs' filter of its own ("Intel HEX"); none for raw
    // binary, which the dialogs' first filters are for.
    std::string_view filterTitle;
    // The whole file read, or a FormatError naming its first fault. A
    // format recognised by its contents is one whose reader takes the
    // whole file: raw binary, which takes any, is what is left.
    ChipContents (*read)(std::span<const std::uint8_t> contents, std::optional<std::uint64_t> base,
                         RecordLayout& layout);
    std::vector<std::uint8_t> (*write)(const ChipContents& chip, const RecordLayout& layout);
    bool recognisedByContents;
    bool holdsWholeChip; // more than the image: the bytes after it too
    bool hasRecordLayout; // addresses and records, kept in RecordLayout
};

// Every format; raw binary first.
std::span<const FormatRow> Formats();
const FormatRow& FormatRowOf(FileFormat format);

// "bin", "ihex", "srec", "text", in any case.
std::optional<FileFormat> ParseFormatName(std::string_view name);
std::string_view FormatName(FileFormat format);
// "binary", "Intel HEX", "S-record", "glyph text".
std::string_view FormatTitle(FileFormat format);

// The largest record or glyph-text file read: those of the largest chip
// take about 46 MB; a file far beyond that is not what the user meant.
inline constexpr std::size_t MaxTextFileSize = std::size_t{64} << 20;

// The format a file's ending names (.hex: Intel HEX, .bin: raw binary),
// or none.
std::optional<FileFormat> EndingFormat(std::string_view path);

// The format a file's ending names, raw binary for any other: the format a
// file is written in.
FileFormat GuessFormat(std::string_view path);

// The endings a format is named by (see FormatRow::endings).
std::span<const std::string_view> FormatEndings(FileFormat format);

// Every format, a line each: its name, endings and title,
// "  ihex   .hex .ihx .ihex  Intel HEX".
std::string DescribeEndings();

// A whole file read strictly as one format (see ChipContents): raw binary
// must hold the image and fit the largest chip ("File too large"), a
// record or glyph-text file must be valid. Throws ImageIoError or
// FormatError.
ChipContents ReadChipFile(const std::string& path, FileFormat format);

// The byte raw binary holds where a record file left an address out, as
// rm4font convert fills it: an erased EPROM's.
inline constexpr std::uint8_t GapFill = 0xFF;

// The file contents for a chip image in a format. Glyph text holds exactly
// the 256-byte image.
struct WriteOptions {
    bool countRecord = false; // S-record: add the S5 record
    std::uint64_t base = 0; // records: the address of the first byte
};
std::vector<std::uint8_t> EncodeChip(FileFormat format, std::span<const std::uint8_t> bytes,
                                     const WriteOptions& options);

} // namespace rm4
