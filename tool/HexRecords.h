// Intel HEX and Motorola S-record files, the text formats EPROM
// programmers load. Only 16-bit addresses are written, which covers chips
// up to 64 KiB; reading also takes the extended address records other
// tools put in front of their data.
#pragma once

#include "tool/Chip.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// How a record file lays out its records, beside the bytes it gives: what
// a file written again needs to look like the programmer's own. The
// defaults are rm4font's own layout.
struct RecordLayout {
    std::size_t recordLength = 16; // data bytes in a full data record
    bool crLf = false; // lines end with CR LF
    // Intel HEX: a record of type $02 or $04 setting address 0 before the
    // data (0: none), and a start address record of type $03 or $05 before
    // the end record (0: none).
    std::uint8_t addressRecord = 0;
    std::uint8_t startRecord = 0;
    // Intel HEX: the start address record's value; S-records: the end
    // record's address.
    std::uint32_t startAddress = 0;
    // S-records: the S0 header's address and text (none: no header), the
    // data records' type (1, 2 or 3: addresses of 2, 3 or 4 bytes), the
    // count record's (5, 6, or 0: none) and the end record's (7, 8, 9, or 0
    // when the count record ends the file).
    std::optional<std::string> header = std::string("rm4font");
    std::uint16_t headerAddress = 0;
    int dataType = 1;
    int countType = 0;
    int endType = 9;
    friend bool operator==(const RecordLayout&, const RecordLayout&) = default;
};

// The most data bytes a record holds: its count field is one byte, which
// counts only the data in Intel HEX, also the address and the checksum in
// an S-record of type 1, 2 or 3.
inline constexpr std::size_t MaxIntelHexData = 255;
constexpr std::size_t MaxSRecordData(int dataType) { return static_cast<std::size_t>(253 - dataType); }

// The same, telling the layout of the file read.
ChipContents ReadIntelHex(std::string_view text, RecordLayout& layout);
ChipContents ReadSRecord(std::string_view text, RecordLayout& layout);

// The bytes the chip gives, in records as the layout says: each run of
// bytes the chip gives split into data records of the record length from
// its start; what the chip leaves out gets no record.
std::string WriteIntelHex(const ChipContents& chip, const RecordLayout& layout);
std::string WriteSRecord(const ChipContents& chip, const RecordLayout& layout);

// Type 00 records of 16 bytes from address 0, then the type 01 end record.
std::string WriteIntelHex(std::span<const std::uint8_t> bytes);

// An S0 header, S1 records of 16 bytes from address 0, the S5 count record
// when asked for, then the S9 end record.
std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord);

} // namespace rm4
