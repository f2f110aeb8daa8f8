#include "tool/HexRecords.h"

#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace rm4 {

namespace {

// The lines of a record file with their numbers, without the blanks
// around them; line ends may be LF or CR LF, and blank lines are skipped.
class RecordLines {
public:
    explicit RecordLines(std::string_view text)
        : lines_(text)
    {
    }

    bool next(std::string_view& line)
    {
        while (lines_.next(line)) {
            line = TrimStart(TrimEnd(line, Blanks), Blanks);
            if (!line.empty())
                return true;
        }
        return false;
    }

    int number() const { return lines_.number(); }
    // The line after the last: where a missing end record was due.
    int end() const { return lines_.number() + 1; }

private:
    static constexpr std::string_view Blanks = " \t\r";
    TextLines lines_;
};

// The bytes of a record from its hexadecimal digits.
std::vector<std::uint8_t> RecordBytes(std::string_view digits, int line)
{
    for (char c : digits) {
        if (!HexDigit(c)) {
            throw FormatError(line, Concat("'", c, "' is not a hexadecimal digit"));
        }
    }
    if (digits.size() % 2 != 0)
        throw FormatError(line, "record cut short (odd number of digits)");
    std::vector<std::uint8_t> bytes(digits.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = *ParseHexByte(digits.substr(2 * i, 2));
    return bytes;
}

// Checks that a record holds as many bytes as its count field says.
void CheckLength(std::size_t have, std::size_t want, int line)
{
    if (have < want)
        throw FormatError(line,
                          Concat("record cut short (", std::to_string(have), " of ", std::to_string(want), " bytes)"));
    if (have > want)
        throw FormatError(line, "record longer than its byte count says");
}

void CheckSum(std::uint8_t have, std::uint8_t want, int line)
{
    if (have != want) {
        throw FormatError(line, Concat("checksum is $", HexText(have, 2), ", should be $", HexText(want, 2)));
    }
}

// The chip being filled, with a note of which bytes a record gave. It
// grows to the last byte given.
class Chip {
public:
    void put(std::uint64_t address, std::uint8_t value, int line)
    {
        if (address >= MaxChipSize) {
            throw FormatError(line,
                              Concat("data at ", ChipAddress(static_cast<std::size_t>(address)),
                                     " lies beyond the 64 KiB of the largest chip"));
        }
        const auto at = static_cast<std::size_t>(address);
        if (at >= chip_.size()) {
            chip_.bytes.resize(at + 1, 0);
            chip_.given.resize(at + 1, false);
        }
        if (chip_.given[at])
            throw FormatError(line, Concat("data at ", ChipAddress(at), " given twice"));
        chip_.given[at] = true;
        chip_.bytes[at] = value;
    }

    ChipContents finish() &&
    {
        if (chip_.size() < ImageSize) {
            chip_.bytes.resize(ImageSize, 0);
            chip_.given.resize(ImageSize, false);
        }
        return std::move(chip_);
    }

private:
    ChipContents chip_;
};

void CheckNothingAfterEnd(RecordLines& lines)
{
    std::string_view line;
    if (lines.next(line))
        throw FormatError(lines.number(), "record after the end record");
}

} // namespace

ChipContents ReadIntelHex(std::string_view text)
{
    Chip chip;
    RecordLines lines(text);
    std::uint64_t base = 0; // from extended segment or linear address records
    std::string_view line;
    while (lines.next(line)) {
        const int number = lines.number();
        if (line.front() != ':')
            throw FormatError(number, "not an Intel HEX record (no ':' at the start)");
        const std::vector<std::uint8_t> record = RecordBytes(line.substr(1), number);
        if (record.size() < 5)
            throw FormatError(number,
                              Concat("record cut short (", std::to_string(record.size()), " of at least 5 bytes)"));
        const std::size_t count = record[0];
        CheckLength(record.size(), count + 5, number);
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < record.size(); ++i)
            sum += record[i];
        CheckSum(record.back(), static_cast<std::uint8_t>(0x100 - (sum & 0xFF)), number);

        const unsigned address = record[1] * 256U + record[2];
        const std::uint8_t* data = record.data() + 4;
        const auto wantCount = [&](std::size_t n) {
            if (count != n)
                throw FormatError(
                    number,
                    Concat("record of type $", HexText(record[3], 2), " must hold ", std::to_string(n), " bytes"));
        };
        switch (record[3]) {
        case 0x00:
            for (std::size_t i = 0; i < count; ++i)
                chip.put(base + address + i, data[i], number);
            break;
        case 0x01:
            wantCount(0);
            CheckNothingAfterEnd(lines);
            return std::move(chip).finish();
        case 0x02:
            wantCount(2);
            base = (data[0] * 256ULL + data[1]) << 4;
            break;
        case 0x04:
            wantCount(2);
            base = (data[0] * 256ULL + data[1]) << 16;
            break;
        case 0x03:
        case 0x05:
            wantCount(4); // start address: means nothing for a ROM
            break;
        default: throw FormatError(number, Concat("unknown record type $", HexText(record[3], 2)));
        }
    }
    throw FormatError(lines.end(), "no end record: the file is cut short");
}

ChipContents ReadSRecord(std::string_view text)
{
    Chip chip;
    RecordLines lines(text);
    unsigned long dataRecords = 0;
    bool counted = false;
    std::string_view line;
    while (lines.next(line)) {
        const int number = lines.number();
        if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || line[1] == '4')
            throw FormatError(number, "not an S-record (S0 to S9 without S4 at the start)");
        const int type = line[1] - '0';
        const std::vector<std::uint8_t> record = RecordBytes(line.substr(2), number);
        // Bytes of the address field by record type.
        static constexpr int AddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
        const auto addressBytes = static_cast<std::size_t>(AddressBytes[type]);
        if (record.size() < addressBytes + 2)
            throw FormatError(number,
                              Concat("record cut short (", std::to_string(record.size()), " of at least ",
                                     std::to_string(addressBytes + 2), " bytes)"));
        const std::size_t count = record[0];
        CheckLength(record.size(), count + 1, number);
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < record.size(); ++i)
            sum += record[i];
        CheckSum(record.back(), static_cast<std::uint8_t>(~sum & 0xFF), number);

        std::uint64_t address = 0;
        for (std::size_t i = 0; i < addressBytes; ++i)
            address = address * 256 + record[1 + i];
        const std::size_t dataStart = 1 + addressBytes;
        const std::size_t dataCount = record.size() - 1 - dataStart;
        switch (type) {
        case 0: // header: free text
            break;
        case 1:
        case 2:
        case 3:
            for (std::size_t i = 0; i < dataCount; ++i)
                chip.put(address + i, record[dataStart + i], number);
            ++dataRecords;
            counted = false;
            break;
        case 5:
        case 6:
            if (dataCount != 0)
                throw FormatError(number, "a count record holds nothing but the count");
            if (address != dataRecords)
                throw FormatError(number,
                                  Concat("count record says ", Counted(address, "data record"), ", the file has ",
                                         std::to_string(dataRecords)));
            counted = true;
            break;
        default: // 7, 8, 9: end, with a start address that means nothing for a ROM
            if (dataCount != 0)
                throw FormatError(number, "an end record holds nothing but the start address");
            CheckNothingAfterEnd(lines);
            return std::move(chip).finish();
        }
    }
    // Some tools end with the count record alone; when it comes last it
    // vouches that no record went missing, as the end record would.
    if (counted)
        return std::move(chip).finish();
    throw FormatError(lines.end(), "no end record: the file is cut short");
}

namespace {

constexpr std::size_t BytesPerRecord = 16;

void CheckWritable(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > MaxChipSize)
        throw std::invalid_argument("more than 64 KiB cannot be written with 16-bit addresses");
}

// One record: the bytes in hexadecimal with the checksum that ends it.
std::string Record(std::string_view start, const std::vector<std::uint8_t>& fields, bool onesComplement)
{
    std::string line(start);
    unsigned sum = 0;
    for (std::uint8_t byte : fields) {
        line += HexText(byte, 2);
        sum += byte;
    }
    const unsigned check = onesComplement ? (~sum & 0xFF) : ((0x100 - (sum & 0xFF)) & 0xFF);
    line += HexText(check, 2);
    line += '\n';
    return line;
}

} // namespace

std::string WriteIntelHex(std::span<const std::uint8_t> bytes)
{
    CheckWritable(bytes);
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += BytesPerRecord) {
        const std::size_t count = std::min(BytesPerRecord, bytes.size() - start);
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(start >> 8),
                                         static_cast<std::uint8_t>(start & 0xFF), 0x00};
        fields.insert(fields.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start + count));
        text += Record(":", fields, false);
    }
    text += Record(":", {0x00, 0x00, 0x00, 0x01}, false);
    return text;
}

std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord)
{
    CheckWritable(bytes);
    static constexpr std::string_view Header = "rm4font";
    std::vector<std::uint8_t> header{static_cast<std::uint8_t>(Header.size() + 3), 0x00, 0x00};
    header.insert(header.end(), Header.begin(), Header.end());
    std::string text = Record("S0", header, true);
    unsigned records = 0;
    for (std::size_t start = 0; start < bytes.size(); start += BytesPerRecord) {
        const std::size_t count = std::min(BytesPerRecord, bytes.size() - start);
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(count + 3), static_cast<std::uint8_t>(start >> 8),
                                         static_cast<std::uint8_t>(start & 0xFF)};
        fields.insert(fields.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start + count));
        text += Record("S1", fields, true);
        ++records;
    }
    if (countRecord)
        text += Record("S5", {0x03, static_cast<std::uint8_t>(records >> 8), static_cast<std::uint8_t>(records & 0xFF)},
                       true);
    text += Record("S9", {0x03, 0x00, 0x00}, true);
    return text;
}

} // namespace rm4
