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

// Whether the text's lines end with CR LF, as its first one does.
bool EndsLinesWithCrLf(std::string_view text)
{
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r';
}

} // namespace

ChipContents ReadIntelHex(std::string_view text)
{
    RecordLayout layout;
    return ReadIntelHex(text, layout);
}

ChipContents ReadSRecord(std::string_view text)
{
    RecordLayout layout;
    return ReadSRecord(text, layout);
}

ChipContents ReadIntelHex(std::string_view text, RecordLayout& layout)
{
    layout = RecordLayout{};
    layout.crLf = EndsLinesWithCrLf(text);
    std::size_t longest = 0;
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
            longest = std::max(longest, count);
            break;
        case 0x01:
            wantCount(0);
            CheckNothingAfterEnd(lines);
            if (longest != 0)
                layout.recordLength = longest;
            return std::move(chip).finish();
        case 0x02:
            wantCount(2);
            base = (data[0] * 256ULL + data[1]) << 4;
            if (layout.addressRecord == 0)
                layout.addressRecord = record[3];
            break;
        case 0x04:
            wantCount(2);
            base = (data[0] * 256ULL + data[1]) << 16;
            if (layout.addressRecord == 0)
                layout.addressRecord = record[3];
            break;
        case 0x03:
        case 0x05:
            wantCount(4); // start address: means nothing for a ROM, but kept
            layout.startRecord = record[3];
            layout.startAddress = static_cast<std::uint32_t>(data[0]) << 24 | static_cast<std::uint32_t>(data[1]) << 16
                | static_cast<std::uint32_t>(data[2]) << 8 | data[3];
            break;
        default: throw FormatError(number, Concat("unknown record type $", HexText(record[3], 2)));
        }
    }
    throw FormatError(lines.end(), "no end record: the file is cut short");
}

ChipContents ReadSRecord(std::string_view text, RecordLayout& layout)
{
    layout = RecordLayout{};
    layout.crLf = EndsLinesWithCrLf(text);
    layout.header.reset();
    std::size_t longest = 0;
    bool dataSeen = false;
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
            if (!layout.header) {
                layout.header = std::string(record.begin() + static_cast<std::ptrdiff_t>(dataStart), record.end() - 1);
                layout.headerAddress = static_cast<std::uint16_t>(address);
            }
            break;
        case 1:
        case 2:
        case 3:
            for (std::size_t i = 0; i < dataCount; ++i)
                chip.put(address + i, record[dataStart + i], number);
            ++dataRecords;
            counted = false;
            longest = std::max(longest, dataCount);
            if (!dataSeen)
                layout.dataType = type;
            dataSeen = true;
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
            layout.countType = type;
            break;
        default: // 7, 8, 9: end, with a start address that means nothing for a ROM
            if (dataCount != 0)
                throw FormatError(number, "an end record holds nothing but the start address");
            CheckNothingAfterEnd(lines);
            layout.endType = type;
            layout.startAddress = static_cast<std::uint32_t>(address);
            if (longest != 0)
                layout.recordLength = longest;
            return std::move(chip).finish();
        }
    }
    // Some tools end with the count record alone; when it comes last it
    // vouches that no record went missing, as the end record would.
    if (counted) {
        layout.endType = 0;
        if (longest != 0)
            layout.recordLength = longest;
        return std::move(chip).finish();
    }
    throw FormatError(lines.end(), "no end record: the file is cut short");
}

namespace {

void CheckWritable(std::size_t size)
{
    if (size > MaxChipSize)
        throw std::invalid_argument("more than 64 KiB cannot be written with 16-bit addresses");
}

// One record: the bytes in hexadecimal with the checksum that ends it.
std::string Record(std::string_view start, const std::vector<std::uint8_t>& fields, bool onesComplement, bool crLf)
{
    std::string line(start);
    unsigned sum = 0;
    for (std::uint8_t byte : fields) {
        line += HexText(byte, 2);
        sum += byte;
    }
    const unsigned check = onesComplement ? (~sum & 0xFF) : ((0x100 - (sum & 0xFF)) & 0xFF);
    line += HexText(check, 2);
    line += crLf ? "\r\n" : "\n";
    return line;
}

// Appends bytes one at a time (GCC 12 warns wrongly about inserting a
// range into a short vector).
void Append(std::vector<std::uint8_t>& fields, std::span<const std::uint8_t> bytes)
{
    fields.reserve(fields.size() + bytes.size());
    for (const std::uint8_t byte : bytes)
        fields.push_back(byte);
}

// Appends the value's `count` lowest bytes, the most significant first.
void AppendBigEndian(std::vector<std::uint8_t>& fields, std::uint64_t value, std::size_t count)
{
    for (std::size_t i = count; i-- > 0;)
        fields.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

// Calls record(start, count) for each data record of the chip: every run
// of bytes it gives, split into records of at most `length` bytes.
template <typename Record>
void ForEachDataRecord(const ChipContents& chip, std::size_t length, Record record)
{
    length = std::max<std::size_t>(length, 1);
    std::size_t at = 0;
    while (at < chip.size()) {
        if (!chip.given[at]) {
            ++at;
            continue;
        }
        std::size_t count = 0;
        while (count < length && at + count < chip.size() && chip.given[at + count])
            ++count;
        record(at, count);
        at += count;
    }
}

std::span<const std::uint8_t> BytesOf(const ChipContents& chip, std::size_t start, std::size_t count)
{
    return std::span<const std::uint8_t>(chip.bytes).subspan(start, count);
}

} // namespace

std::string WriteIntelHex(const ChipContents& chip, const RecordLayout& layout)
{
    CheckWritable(chip.size());
    std::string text;
    if (layout.addressRecord == 0x02 || layout.addressRecord == 0x04)
        text += Record(":", {0x02, 0x00, 0x00, layout.addressRecord, 0x00, 0x00}, false, layout.crLf);
    ForEachDataRecord(chip, std::min(layout.recordLength, MaxIntelHexData), [&](std::size_t start, std::size_t count) {
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(count)};
        AppendBigEndian(fields, start, 2);
        fields.push_back(0x00);
        Append(fields, BytesOf(chip, start, count));
        text += Record(":", fields, false, layout.crLf);
    });
    if (layout.startRecord == 0x03 || layout.startRecord == 0x05) {
        std::vector<std::uint8_t> fields{0x04, 0x00, 0x00, layout.startRecord};
        AppendBigEndian(fields, layout.startAddress, 4);
        text += Record(":", fields, false, layout.crLf);
    }
    text += Record(":", {0x00, 0x00, 0x00, 0x01}, false, layout.crLf);
    return text;
}

std::string WriteSRecord(const ChipContents& chip, const RecordLayout& layout)
{
    CheckWritable(chip.size());
    const int dataType = layout.dataType >= 1 && layout.dataType <= 3 ? layout.dataType : 1;
    const std::size_t addressBytes = static_cast<std::size_t>(dataType) + 1;
    std::string text;
    if (layout.header) {
        const std::size_t length = std::min(layout.header->size(), MaxSRecordData(1));
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(length + 3)};
        AppendBigEndian(fields, layout.headerAddress, 2);
        for (std::size_t i = 0; i < length; ++i)
            fields.push_back(static_cast<std::uint8_t>((*layout.header)[i]));
        text += Record("S0", fields, true, layout.crLf);
    }
    const std::string dataStart = Concat("S", std::to_string(dataType));
    std::size_t records = 0;
    const std::size_t length = std::min(layout.recordLength, MaxSRecordData(dataType));
    ForEachDataRecord(chip, length, [&](std::size_t start, std::size_t count) {
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(count + addressBytes + 1)};
        AppendBigEndian(fields, start, addressBytes);
        Append(fields, BytesOf(chip, start, count));
        text += Record(dataStart, fields, true, layout.crLf);
        ++records;
    });
    if (layout.countType == 5 || layout.countType == 6) {
        const std::size_t countBytes = layout.countType == 5 ? 2 : 3;
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(countBytes + 1)};
        AppendBigEndian(fields, records, countBytes);
        text += Record(Concat("S", std::to_string(layout.countType)), fields, true, layout.crLf);
    }
    if (layout.endType >= 7 && layout.endType <= 9) {
        const auto endBytes = static_cast<std::size_t>(11 - layout.endType); // S7 4, S8 3, S9 2
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(endBytes + 1)};
        AppendBigEndian(fields, layout.startAddress, endBytes);
        text += Record(Concat("S", std::to_string(layout.endType)), fields, true, layout.crLf);
    } else if (layout.countType == 0) {
        // Without an end or count record the file would not read back.
        text += Record("S9", {0x03, 0x00, 0x00}, true, layout.crLf);
    }
    return text;
}

std::string WriteIntelHex(std::span<const std::uint8_t> bytes)
{
    CheckWritable(bytes.size());
    return WriteIntelHex(WholeChip({bytes.begin(), bytes.end()}), RecordLayout{});
}

std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord)
{
    CheckWritable(bytes.size());
    RecordLayout layout;
    layout.countType = countRecord ? 5 : 0;
    return WriteSRecord(WholeChip({bytes.begin(), bytes.end()}), layout);
}

} // namespace rm4
