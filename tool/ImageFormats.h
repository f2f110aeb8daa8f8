// Image files in the formats the tool reads and writes, chosen by name or
// guessed from the file's ending.
#pragma once

#include "image/FontImage.h"
#include "tool/Chip.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

enum class FileFormat { Bin, IntelHex, SRecord, Text };

// "bin", "ihex", "srec", "text".
std::optional<FileFormat> ParseFormatName(std::string_view name);
std::string_view FormatName(FileFormat format);

// The largest record or glyph-text file read: those of a 64 KiB chip take
// about 180 KB; a file far beyond that is not what the user meant to read.
inline constexpr std::size_t MaxTextFileSize = std::size_t{4} << 20;

// .hex .ihx .ihex: Intel HEX; .srec .s19 .s28 .s37 .mot .mhx: S-record;
// .txt: glyph text; anything else is raw binary, as the editor saves it.
FileFormat GuessFormat(std::string_view path);

// A whole file as a chip (see ChipContents): raw binary as it is, read as
// the editor reads it, so the file must hold at least the 256 bytes of the
// image; a record file up to the last byte it gives; glyph text the image
// alone. A file beyond the 64 KiB of the largest chip is "File too large".
// Throws ImageIoError or FormatError.
ChipContents ReadChipFile(const std::string& path, FileFormat format);

// The image at the start of a file in any format; a record file that
// leaves any of its bytes out is refused: a whole image is needed.
TBuf ReadImage(const std::string& path, FileFormat format);
inline TBuf ReadImage(const std::string& path) { return ReadImage(path, GuessFormat(path)); }

// The file contents for a chip image in a format. Glyph text holds exactly
// the 256-byte image.
struct WriteOptions {
    bool countRecord = false; // S-record: add the S5 record
};
std::vector<std::uint8_t> EncodeChip(FileFormat format, std::span<const std::uint8_t> bytes,
                                     const WriteOptions& options);

} // namespace rm4
