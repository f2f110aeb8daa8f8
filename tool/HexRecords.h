// Intel HEX and Motorola S-record files, the text formats EPROM
// programmers load. Only 16-bit addresses are written, which covers chips
// up to 64 KiB; reading also takes the extended address records other
// tools put in front of their data.
#pragma once

#include "tool/Chip.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rm4 {

// The chip a record file gives, from address 0 up to the last byte it
// gives (the 256 bytes of the image at least); addresses it leaves out are
// marked as not given. Every record and checksum is checked; the first
// fault throws a FormatError naming its line: a bad checksum, a record cut
// short or too long, a character that is not a hexadecimal digit, an
// unknown record type, an end or count record holding data, data beyond
// the 64 KiB of the largest chip or given twice, a record after the end
// record, or a file without one. An S-record file may end with its count
// record instead, as some tools write it.
ChipContents ReadIntelHex(std::string_view text);
ChipContents ReadSRecord(std::string_view text);

// Type 00 records of 16 bytes from address 0, then the type 01 end record.
std::string WriteIntelHex(std::span<const std::uint8_t> bytes);

// An S0 header, S1 records of 16 bytes from address 0, the S5 count record
// when asked for, then the S9 end record.
std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord);

} // namespace rm4
