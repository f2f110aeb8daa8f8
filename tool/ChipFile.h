// A chip as a file holds it, the way the editor opens and saves it and
// rm4font reads it: the file read by the one reading rule (see
// ReadChipFileByRule); remembered whole (every byte after the image, the
// addresses a record file leaves out and where its records lie); and
// written again with a new image at its start, in the format a name asks
// for, by the readers and writers `rm4font convert` uses.
#pragma once

#include "image/FontImage.h"
#include "tool/Chip.h"
#include "tool/HexRecords.h"
#include "tool/ImageFormats.h"
#include "tool/ToolErrors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rm4 {

struct ChipFile {
    FileFormat format = FileFormat::Bin;
    // The image at its start; never shorter than the image.
    ChipContents chip = WholeChip(std::vector<std::uint8_t>(ImageSize));
    // How the records lie, for Intel HEX and S-records: their base
    // address, their order and their layout.
    RecordLayout layout{};
    // The format was found by the contents: the name's ending named no
    // record or text format.
    bool byContents = false;
    // The file is larger than the largest chip kept whole: chip holds its
    // image alone.
    bool imageOnly = false;
    std::uint64_t fileSize = 0; // bytes the file held when read
};

// What the user chose about a file to read (rm4font --from and --base).
struct ReadChoice {
    std::optional<FileFormat> format{}; // read as this format, whatever the name says
    std::optional<std::uint64_t> base{}; // records: the chip's first byte is here
    // A record file may leave bytes of the image out, for a caller that
    // fills them (rm4font convert and recover); else it is not valid.
    bool partialImage = false;
};

// The one reading rule, for every input of the editor and rm4font: an
// ending that names a record or text format (.hex, .s19, .txt, ...) is
// read strictly as that format; .bin, no ending or an unknown ending is
// read by its contents, as Intel HEX, S-records or glyph text when it
// parses completely as one (ChipFile::byContents), and as raw bytes
// otherwise. A format chosen is read strictly as that format.
//
// Raw bytes must hold the image ("Read past end of file"); a file larger
// than the largest chip gives its image alone (ChipFile::imageOnly). A
// record or glyph-text file that is not valid, or leaves out any byte of
// the image, is a NotValidFile. A device (/dev/zero) gives the image
// alone, from its first 256 bytes, as raw binary. Throws ImageIoError or
// NotValidFile.
ChipFile ReadChipFileByRule(const std::string& path, const ReadChoice& choice = {});
ChipFile ChipFileFromContents(std::span<const std::uint8_t> contents, std::optional<FileFormat> byEnding,
                              const ReadChoice& choice = {});
// The same, for a path (the editor's name for the rule).
ChipFile ReadChipFileByContents(const std::string& path);

// The format the rule reads contents in, a name's ending naming byEnding;
// a file that is not valid in it fails only when read.
FileFormat ContentFormat(std::span<const std::uint8_t> contents, std::optional<FileFormat> byEnding);

// The image at the start of a file read by the rule.
TBuf ReadImage(const std::string& path, const ReadChoice& choice = {});

// What the user should know of how a file was read, a note each: "read as
// Intel HEX by its contents", "records start at $8000", "only the image of
// its 20971520 bytes is held". None for a file read as its name says.
std::vector<std::string> ReadingNotes(const ChipFile& file);

// A file that the rule reads as a record or glyph-text file and that is
// not a valid one. what() is "Not a valid Intel HEX file: " and the fault.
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

// The format a save to the path writes: the one its ending names where
// that is a record or text format; else (.bin, no ending, another ending)
// the one the file held was read in when its contents told it, so that a
// file read by its contents keeps its format; else raw binary.
FileFormat SaveFormat(const std::string& path, const ChipFile& held);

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
// its base and layout when saved in its own format, its base, record
// length and line ends in the other.
ChipFileSave PrepareChipFileSave(const ChipFile& held, const TBuf& image, FileFormat format);

// The file's contents in its format.
std::vector<std::uint8_t> EncodeChipFile(const ChipFile& file);

} // namespace rm4
