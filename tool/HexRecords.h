// Intel HEX and Motorola S-record files, the text formats EPROM
// programmers load. Only 16-bit addresses are written, which covers chips
// up to 64 KiB; reading also takes the extended address records other
// tools put in front of their data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

// The largest chip the writers can address.
inline constexpr std::size_t MaxChipSize = 0x10000;

// Bytes read from a record file into a chip of a given size. Addresses no
// record gives keep the fill byte.
struct ChipData {
    std::vector<std::uint8_t> bytes;
    std::size_t unset = 0; // how many bytes no record gave
    std::size_t unsetInImage = 0; // of those, how many in the first 256
};

// Every record and checksum is checked. The first fault throws a
// FormatError naming its line: a bad checksum, a record cut short or too
// long, a character that is not a hexadecimal digit, an unknown record
// type, data beyond `size` bytes or given twice, a record after the end
// record, or a file without one. An S-record file may end with its count
// record instead, as some tools write it.
ChipData ReadIntelHex(std::string_view text, std::size_t size, std::uint8_t fill);
ChipData ReadSRecord(std::string_view text, std::size_t size, std::uint8_t fill);

// Type 00 records of 16 bytes from address 0, then the type 01 end record.
std::string WriteIntelHex(std::span<const std::uint8_t> bytes);

// An S0 header, S1 records of 16 bytes from address 0, the S5 count record
// when asked for, then the S9 end record.
std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord);

} // namespace rm4
