// Intel HEX and Motorola S-record files, the text formats EPROM
// programmers load. The chip may lie at any address: programmers and
// tools such as objcopy write a ROM at the address it has on its board.
// Addresses past 16 bits are written as the file read wrote them where it
// can (extended segment or linear address records; S2 or S3 records),
// else with extended linear address records and the S-record type that
// reaches them.
#pragma once

#include "tool/Chip.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

// A data record of a file read: where its bytes start on the chip, and
// how many it holds.
struct RecordSpan {
    std::size_t start = 0;
    std::size_t count = 0;
    friend bool operator==(const RecordSpan&, const RecordSpan&) = default;
};

// The chip a record file gives, from its base (the lowest address its
// records give, down to a multiple of 256: chips lie at such addresses,
// and a file that leaves out the first bytes of the image must not shift
// it) up to the last byte it gives (the 256 bytes of the image
// at least); addresses it leaves out are marked as not given. Every record
// and checksum is checked; the first fault throws a FormatError naming its
// line: a bad checksum, a record cut short or too long, a character that
// is not a hexadecimal digit, an unknown record type, an end or count
// record holding data, data more than the 16 MiB of the largest chip past
// the base or given twice, a record after the end record, or a file
// without one. An S-record file may end with its count record instead, as
// some tools write it. A DOS end of file (Ctrl-Z) ends the text: old
// programmer software writes one after the end record.
ChipContents ReadIntelHex(std::string_view text);
ChipContents ReadSRecord(std::string_view text);

// How a record file lays out its records, beside the bytes it gives: what
// a file written again needs to look like the programmer's own. The
// defaults are rm4font's own layout.
struct RecordLayout {
    // The address of the chip's first byte.
    std::uint64_t base = 0;
    // The data records in the order the file gives them; written again so
    // while they give exactly the bytes to write. Empty: in address order.
    std::vector<RecordSpan> records{};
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

// The same, telling the layout of the file read. A base given is where
// the chip starts: data before it is a fault.
ChipContents ReadIntelHex(std::string_view text, RecordLayout& layout,
                          std::optional<std::uint64_t> base = std::nullopt);
ChipContents ReadSRecord(std::string_view text, RecordLayout& layout, std::optional<std::uint64_t> base = std::nullopt);

// The bytes the chip gives, at the layout's base, in records as the
// layout says: the file's own records in their order while they give
// exactly these bytes, else each run of bytes the chip gives split into
// data records of the record length from its start; what the chip leaves
// out gets no record.
std::string WriteIntelHex(const ChipContents& chip, const RecordLayout& layout);
std::string WriteSRecord(const ChipContents& chip, const RecordLayout& layout);

// Type 00 records of 16 bytes from the base, then the type 01 end record.
std::string WriteIntelHex(std::span<const std::uint8_t> bytes, std::uint64_t base = 0);

// An S0 header, S1 records of 16 bytes from the base (S2 or S3 where it
// needs them), the S5 count record when asked for, then the end record.
std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord, std::uint64_t base = 0);

} // namespace rm4
