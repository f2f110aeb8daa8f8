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

// The data records of a file as they come, then the chip they give. The
// chip starts at the base: where the lowest address a record gives lies,
// unless one is asked for, and grows to the last byte given.
class Chip {
public:
    void put(std::uint64_t address, std::span<const std::uint8_t> bytes, int line)
    {
        records_.push_back({address, data_.size(), bytes.size(), line});
        data_.insert(data_.end(), bytes.begin(), bytes.end());
    }

    ChipContents finish(std::optional<std::uint64_t> base, RecordLayout& layout) &&
    {
        // Chips lie at multiples of 256 bytes: a file that leaves out the
        // first bytes of the image (as some programmers leave out bytes
        // that read $FF) must not shift it.
        std::uint64_t lowest = 0;
        if (!records_.empty())
            lowest = std::ranges::min(records_, {}, &Record::address).address & ~std::uint64_t{ImageSize - 1};
        const std::uint64_t start = base.value_or(lowest);
        std::uint64_t end = start + ImageSize;
        for (const Record& record : records_) {
            if (record.address < start) {
                throw FormatError(record.line,
                                  Concat("data at ", ChipAddress(record.address), " lies before ", ChipAddress(start),
                                         ", where the chip starts"));
            }
            if (record.address + record.count - start > MaxChipSize) {
                const std::uint64_t beyond = std::max(record.address, start + MaxChipSize);
                throw FormatError(record.line,
                                  Concat("data at ", ChipAddress(beyond), " lies beyond the 16 MiB of the largest chip",
                                         start == 0 ? "" : Concat(" from ", ChipAddress(start))));
            }
            end = std::max(end, record.address + record.count);
        }
        ChipContents chip;
        chip.bytes.assign(static_cast<std::size_t>(end - start), 0);
        chip.given.assign(chip.bytes.size(), false);
        layout.base = start;
        layout.records.clear();
        layout.records.reserve(records_.size());
        for (const Record& record : records_) {
            const auto offset = static_cast<std::size_t>(record.address - start);
            for (std::size_t i = 0; i < record.count; ++i) {
                if (chip.given[offset + i]) {
                    throw FormatError(record.line, Concat("data at ", ChipAddress(record.address + i), " given twice"));
                }
                chip.given[offset + i] = true;
                chip.bytes[offset + i] = data_[record.at + i];
            }
            if (record.count != 0)
                layout.records.push_back({offset, record.count});
        }
        return chip;
    }

private:
    struct Record {
        std::uint64_t address;
        std::size_t at; // in data_
        std::size_t count;
        int line;
    };
    std::vector<Record> records_;
    std::vector<std::uint8_t> data_;
};

// A DOS end of file (Ctrl-Z, as old programmer software writes after the
// end record) ends the text: what follows it is not read.
std::string_view BeforeDosEnd(std::string_view text) { return text.substr(0, text.find('\x1A')); }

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

ChipContents ReadIntelHex(std::string_view text, RecordLayout& layout, std::optional<std::uint64_t> base)
{
    text = BeforeDosEnd(text);
    layout = RecordLayout{};
    layout.crLf = EndsLinesWithCrLf(text);
    std::size_t longest = 0;
    Chip chip;
    RecordLines lines(text);
    std::uint64_t window = 0; // from extended segment or linear address records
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
            chip.put(window + address, {data, count}, number);
            longest = std::max(longest, count);
            break;
        case 0x01:
            wantCount(0);
            CheckNothingAfterEnd(lines);
            if (longest != 0)
                layout.recordLength = longest;
            return std::move(chip).finish(base, layout);
        case 0x02:
            wantCount(2);
            window = (data[0] * 256ULL + data[1]) << 4;
            if (layout.addressRecord == 0)
                layout.addressRecord = record[3];
            break;
        case 0x04:
            wantCount(2);
            window = (data[0] * 256ULL + data[1]) << 16;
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

ChipContents ReadSRecord(std::string_view text, RecordLayout& layout, std::optional<std::uint64_t> base)
{
    text = BeforeDosEnd(text);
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
            chip.put(address, std::span<const std::uint8_t>(record).subspan(dataStart, dataCount), number);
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
            return std::move(chip).finish(base, layout);
        }
    }
    // Some tools end with the count record alone; when it comes last it
    // vouches that no record went missing, as the end record would.
    if (counted) {
        layout.endType = 0;
        if (longest != 0)
            layout.recordLength = longest;
        return std::move(chip).finish(base, layout);
    }
    throw FormatError(lines.end(), "no end record: the file is cut short");
}

namespace {

void CheckWritable(std::size_t size)
{
    if (size > MaxChipSize)
        throw std::invalid_argument("more than the 16 MiB of the largest chip");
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

// Whether the records of the file read give exactly the bytes the chip
// gives, each at most `length` long: they are then written again as they
// came, in their order.
bool RecordsFit(const ChipContents& chip, const std::vector<RecordSpan>& records, std::size_t length)
{
    if (records.empty())
        return false;
    std::vector<bool> seen(chip.size(), false);
    std::size_t total = 0;
    for (const RecordSpan& record : records) {
        if (record.count == 0 || record.count > length || record.start > chip.size()
            || record.count > chip.size() - record.start)
            return false;
        for (std::size_t at = record.start; at < record.start + record.count; ++at) {
            if (!chip.given[at] || seen[at])
                return false;
            seen[at] = true;
        }
        total += record.count;
    }
    return total == static_cast<std::size_t>(std::count(chip.given.begin(), chip.given.end(), true));
}

// The data records to write: those of the file read when they still fit
// the chip, or else every run of bytes the chip gives, split into records
// of at most `length` bytes from its start.
std::vector<RecordSpan> DataRecords(const ChipContents& chip, const RecordLayout& layout, std::size_t length)
{
    length = std::max<std::size_t>(length, 1);
    if (RecordsFit(chip, layout.records, length))
        return layout.records;
    std::vector<RecordSpan> records;
    std::size_t at = 0;
    while (at < chip.size()) {
        if (!chip.given[at]) {
            ++at;
            continue;
        }
        std::size_t count = 0;
        while (count < length && at + count < chip.size() && chip.given[at + count])
            ++count;
        records.push_back({at, count});
        at += count;
    }
    return records;
}

std::span<const std::uint8_t> BytesOf(const ChipContents& chip, std::size_t start, std::size_t count)
{
    return std::span<const std::uint8_t>(chip.bytes).subspan(start, count);
}

constexpr std::uint64_t Window = 0x10000; // what a 16-bit address reaches

} // namespace

std::string WriteIntelHex(const ChipContents& chip, const RecordLayout& layout)
{
    CheckWritable(chip.size());
    if (layout.base + chip.size() > (std::uint64_t{1} << 32))
        throw std::invalid_argument("Intel HEX addresses end at 4 GiB");
    std::string text;
    // The 64 KiB window the addresses of data records count from: set by
    // an extended linear address record, or by an extended segment address
    // record where the file read had those and they reach (1 MiB).
    bool windowSet = false;
    std::uint64_t window = 0;
    const bool segments = layout.addressRecord == 0x02 && layout.base + chip.size() <= 0x100000;
    const auto setWindow = [&](std::uint64_t address) {
        const std::uint64_t wanted = address & ~(Window - 1);
        if (windowSet ? wanted == window : (wanted == 0 && layout.addressRecord == 0))
            return;
        window = wanted;
        windowSet = true;
        const std::uint8_t type = segments ? 0x02 : 0x04;
        const std::uint64_t value = segments ? window >> 4 : window >> 16;
        std::vector<std::uint8_t> fields{0x02, 0x00, 0x00, type};
        AppendBigEndian(fields, value, 2);
        text += Record(":", fields, false, layout.crLf);
    };
    for (RecordSpan record : DataRecords(chip, layout, std::min(layout.recordLength, MaxIntelHexData))) {
        while (record.count != 0) {
            const std::uint64_t address = layout.base + record.start;
            setWindow(address);
            // A record never runs past its window.
            const auto count
                = static_cast<std::size_t>(std::min<std::uint64_t>(record.count, window + Window - address));
            std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(count)};
            AppendBigEndian(fields, address - window, 2);
            fields.push_back(0x00);
            Append(fields, BytesOf(chip, record.start, count));
            text += Record(":", fields, false, layout.crLf);
            record.start += count;
            record.count -= count;
        }
    }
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
    const std::uint64_t last = layout.base + chip.size() - 1;
    if (last >= (std::uint64_t{1} << 32))
        throw std::invalid_argument("S-record addresses end at 4 GiB");
    // The data records' type: the file's own, or the smallest whose
    // addresses reach the chip's last byte; the end record's goes with it.
    const int reaching = last <= 0xFFFF ? 1 : last <= 0xFFFFFF ? 2 : 3;
    int dataType = layout.dataType >= 1 && layout.dataType <= 3 ? layout.dataType : 1;
    int endType = layout.endType;
    if (dataType < reaching) {
        dataType = reaching;
        if (endType != 0)
            endType = 10 - dataType;
    }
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
    for (const RecordSpan& record :
         DataRecords(chip, layout, std::min(layout.recordLength, MaxSRecordData(dataType)))) {
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(record.count + addressBytes + 1)};
        AppendBigEndian(fields, layout.base + record.start, addressBytes);
        Append(fields, BytesOf(chip, record.start, record.count));
        text += Record(dataStart, fields, true, layout.crLf);
        ++records;
    }
    int countType = layout.countType;
    if (countType == 5 && records > 0xFFFF)
        countType = 6;
    if (countType == 5 || countType == 6) {
        const std::size_t countBytes = countType == 5 ? 2 : 3;
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(countBytes + 1)};
        AppendBigEndian(fields, records, countBytes);
        text += Record(Concat("S", std::to_string(countType)), fields, true, layout.crLf);
    }
    if (endType >= 7 && endType <= 9) {
        const auto endBytes = static_cast<std::size_t>(11 - endType); // S7 4, S8 3, S9 2
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(endBytes + 1)};
        AppendBigEndian(fields, layout.startAddress, endBytes);
        text += Record(Concat("S", std::to_string(endType)), fields, true, layout.crLf);
    } else if (countType == 0) {
        // Without an end or count record the file would not read back.
        std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(addressBytes + 1)};
        AppendBigEndian(fields, 0, addressBytes);
        text += Record(Concat("S", std::to_string(10 - dataType)), fields, true, layout.crLf);
    }
    return text;
}

std::string WriteIntelHex(std::span<const std::uint8_t> bytes, std::uint64_t base)
{
    CheckWritable(bytes.size());
    RecordLayout layout;
    layout.base = base;
    return WriteIntelHex(WholeChip({bytes.begin(), bytes.end()}), layout);
}

std::string WriteSRecord(std::span<const std::uint8_t> bytes, bool countRecord, std::uint64_t base)
{
    CheckWritable(bytes.size());
    RecordLayout layout;
    layout.base = base;
    layout.countType = countRecord ? 5 : 0;
    return WriteSRecord(WholeChip({bytes.begin(), bytes.end()}), layout);
}

} // namespace rm4
