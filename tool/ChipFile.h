// A chip as a file holds it, the way the editor opens and saves it: the
// file read by what its contents are, whatever its name; remembered whole
// (every byte after the image, the addresses a record file leaves out, how
// its records are laid out); and written again with a new image at its
// start, in the format a name asks for, by the readers and writers
// `rm4font convert` uses.
#pragma once

#include "image/FontImage.h"
#include "tool/Chip.h"
#include "tool/HexRecords.h"
#include "tool/ImageFormats.h"
#include "tool/ToolErrors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rm4 {

struct ChipFile {
    FileFormat format = FileFormat::Bin;
    // The image at its start; never shorter than the image.
    ChipContents chip = WholeChip(std::vector<std::uint8_t>(ImageSize));
    // How the records lie, for Intel HEX and S-records.
    RecordLayout layout{};
};

// The format a file's contents are in, its name's ending being the first
// guess. A file is read as a record or glyph-text file when it looks like
// one: its first line that is not blank (nor, for glyph text, a '#'
// comment) starts as that format's lines do (':' for Intel HEX, 'S' and a
// digit for S-records, the word "slot" or "tail" for glyph text), and it
// is text (UTF-8 without any control character but tab, CR and LF) or its
// ending names that format. Text whose ending names a format is read as
// that format too. Anything else is raw binary: a chip dump holds bytes no
// text has, even where its first byte is ':' or 'S'.
FileFormat ContentFormat(std::span<const std::uint8_t> contents, FileFormat byEnding);

// A file that looks like a record or glyph-text file (see ContentFormat)
// and is not a valid one. what() is "Not a valid Intel HEX file: " and the
// fault.
class NotValidFile : public FormatError {
public:
    NotValidFile(FileFormat format, const std::string& fault);
    FileFormat format() const noexcept { return format_; }
    // The fault in rm4font's words, naming its line where it has one:
    // "line 6: record cut short (3 of 21 bytes)".
    const std::string& fault() const noexcept { return fault_; }

private:
    FileFormat format_;
    std::string fault_;
};

// The file read as its contents say, strictly: raw binary must hold the
// image ("Read past end of file") and fit the 64 KiB of the largest chip
// ("File too large"); a record or glyph-text file must be valid and give
// every byte of the image, or it is a NotValidFile. Throws ImageIoError or
// NotValidFile. A device (/dev/zero) gives the image alone, from its
// first 256 bytes, as raw binary.
ChipFile ReadChipFileByContents(const std::string& path);
ChipFile ChipFileFromContents(std::span<const std::uint8_t> contents, FileFormat byEnding);

// The byte raw binary holds where a record file left an address out, as
// rm4font convert fills it: an erased EPROM's.
inline constexpr std::uint8_t GapFill = 0xFF;

// A save of the held chip with a new image, in a format.
struct ChipFileSave {
    ChipFile file; // what the file holds once saved
    std::vector<std::uint8_t> contents; // the bytes to write
    // What the format cannot hold of the chip held, for the user to
    // allow first: glyph text holds the image alone, so the bytes the chip
    // gives after it are left out; raw binary cannot leave an address out,
    // so those a record file left out are written as GapFill.
    std::size_t bytesLeftOut = 0;
    std::size_t gapsFilled = 0;
    std::size_t firstGap = 0; // the address of the first of them
};

// Every byte of the chip held as it was but the image; a record file keeps
// its layout when saved in its own format, its record length and line ends
// in the other. The chip must fit the 64 KiB of the largest.
ChipFileSave PrepareChipFileSave(const ChipFile& held, const TBuf& image, FileFormat format);

// The file's contents in its format.
std::vector<std::uint8_t> EncodeChipFile(const ChipFile& file);

} // namespace rm4
