/*
 * Writes an image as editable text and reads it back. Symbol and SymbolBit are inverses, so dots
 * written by WriteGlyphBlock return as the same bits through ReadRow. There are two ways in:
 * Reader takes a whole image and throws a FormatError with a line number at the first fault, while
 * ReadGlyphBlock takes a single glyph and answers any fault with nothing. Both ignore the labels
 * that follow a slot's offset.
 */
#include "tool/GlyphText.h"

#include "image/CodeLabels.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <algorithm>
#include <array>
#include <optional>

namespace rm4 {

namespace {

constexpr char On = '#';
constexpr char Off = '.';
constexpr char Disabled = '-';
constexpr char Stray = '!';
constexpr char Mark = 'M';
constexpr char NoMark = '_';

// Splits at blanks.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        std::size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        if (end > pos)
            words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// The row picks the bit, row 1 the highest. The byte $81 gives '#' in row 1, '.' in rows 2 to 7,
// and in row 8 '!', or 'M' in column 9.
char Symbol(std::uint8_t byte, int row, int column)
{
    const bool set = (byte >> (8 - row)) & 1;
    if (row < MarkRow)
        return set ? On : Off;
    if (column < Columns)
        return set ? Stray : Disabled;
    return set ? Mark : NoMark;
}

// The bit a symbol stands for at (row, column), or nothing when the
// symbol does not belong there.
std::optional<bool> SymbolBit(char symbol, int row, int column)
{
    // Just two symbols fit any one place, so a '#' in row 8 or an 'M' in column 8 is refused
    // rather than taken as a set bit.
    const char set = row < MarkRow ? On : (column < Columns ? Stray : Mark);
    const char clear = row < MarkRow ? Off : (column < Columns ? Disabled : NoMark);
    if (symbol == set)
        return true;
    if (symbol == clear)
        return false;
    return std::nullopt;
}

// Reads the line as row `row` of a glyph into bytes; the fault when the
// line is not such a row. slot names the glyph in the fault, if not empty.
std::optional<std::string> ReadRow(std::string_view line, int row, std::string_view slot, GlyphBytes& bytes)
{
    // The length is counted in bytes, so rows drawn with the Unicode symbols of the text art do
    // not pass.
    if (line.size() != Columns)
        return Concat("row ", std::to_string(row), slot.empty() ? "" : " of slot ", slot, " must have 9 dots");
    for (int column = 1; column <= Columns; ++column) {
        const char symbol = line[static_cast<std::size_t>(column - 1)];
        const std::optional<bool> bit = SymbolBit(symbol, row, column);
        if (!bit)
            return Concat("'", symbol, "' cannot stand in row ", std::to_string(row), ", column ",
                          std::to_string(column), " of a glyph");
        // Bits are only ever added, so the caller must start with zeroed bytes. A '#' in row 3,
        // column 5 sets $20 in bytes[4]. After a fault, bytes may hold part of the row.
        if (*bit)
            bytes[static_cast<std::size_t>(column - 1)] |= static_cast<std::uint8_t>(1U << (8 - row));
    }
    return std::nullopt;
}

// The line without the blanks around it (and a CR before its end).
std::string_view Trimmed(std::string_view line) { return TrimEnd(TrimStart(line, " \t"), " \t\r"); }

// Good for one read(), which uses up the lines. Slots may come in any order, with the tail
// anywhere between them, but each must appear exactly once.
class Reader {
public:
    explicit Reader(std::string_view text)
        : lines_(text)
    {
    }

    TBuf read()
    {
        std::string_view line;
        while (nextLine(line)) {
            // Comments and blank lines are skipped here, between entries, and not inside a slot:
            // readSlot takes the next 8 lines itself, so there a leading '#' is a dot and a blank
            // line is a fault.
            if (line.empty() || line.front() == '#')
                continue;
            const std::vector<std::string_view> words = Words(line);
            if (words.front() == "slot")
                readSlot(words);
            else if (words.front() == "tail")
                readTail(words);
            else
                throw FormatError(lines_.number(), "expected a 'slot $XX' or 'tail' line");
        }
        // The image starts as zeros, so without this check a slot left out would pass for one with
        // no bit set. The fault is placed one line past the last one read.
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (!slotSeen_[static_cast<std::size_t>(slot)])
                throw FormatError(lines_.number() + 1,
                                  Concat("slot ", AddressLabel(SlotAddr(slot), false), " is missing"));
        }
        if (!tailSeen_)
            throw FormatError(lines_.number() + 1, "the tail line is missing");
        return image_;
    }

private:
    // The next line without the blanks around it (and a CR before its end).
    bool nextLine(std::string_view& line)
    {
        if (!lines_.next(line))
            return false;
        line = Trimmed(line);
        return true;
    }

    void readSlot(const std::vector<std::string_view>& words)
    {
        std::optional<std::uint8_t> addr;
        // The offset must be '$' and exactly two digits: "$2D" passes this test, "$2" and "45" do
        // not.
        if (words.size() >= 2 && words[1].size() == 3 && words[1].front() == '$')
            addr = ParseHexByte(words[1].substr(1));
        if (!addr)
            throw FormatError(lines_.number(), "a slot line starts with 'slot $XX', the slot's offset in hexadecimal");
        const std::string label = AddressLabel(*addr, false);
        // $2D starts a slot; $2E lies inside the same one and is refused.
        if (!IsSlotAddr(*addr))
            throw FormatError(lines_.number(), Concat(label, " is not the start of a slot"));
        const auto slot = static_cast<std::size_t>(SlotOfAddr(*addr));
        if (slotSeen_[slot])
            throw FormatError(lines_.number(), Concat("slot ", label, " given twice"));
        slotSeen_[slot] = true;

        GlyphBytes bytes{};
        for (int row = 1; row <= Rows; ++row) {
            std::string_view line;
            if (!nextLine(line))
                throw FormatError(lines_.number() + 1,
                                  Concat("slot ", label, " ends after ", std::to_string(row - 1), " of 8 rows"));
            if (const std::optional<std::string> fault = ReadRow(line, row, label, bytes))
                throw FormatError(lines_.number(), *fault);
        }
        // Copied only once all 8 rows have been read without a fault.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            image_[*addr + i] = bytes[i];
    }

    void readTail(const std::vector<std::string_view>& words)
    {
        if (tailSeen_)
            throw FormatError(lines_.number(), "tail given twice");
        tailSeen_ = true;
        std::size_t first = 1;
        // The offset may be left out and its value is not checked: "tail $FC: 00 00 00 00" and
        // "tail 00 00 00 00" read alike.
        if (words.size() > 1 && words[1].front() == '$')
            ++first; // "$FC:", the offset, for the reader
        // The subtraction cannot wrap, as first is 2 only when there are at least two words.
        if (words.size() - first != TailSize)
            throw FormatError(lines_.number(), "the tail line holds the 4 bytes at $FC to $FF");
        for (std::size_t i = 0; i < TailSize; ++i) {
            const std::optional<std::uint8_t> byte = ParseHexByte(words[first + i]);
            if (!byte)
                throw FormatError(lines_.number(),
                                  Concat("'", words[first + i], "' is not a byte in two hexadecimal digits"));
            image_[TailStart + i] = *byte;
        }
    }

    TextLines lines_;
    TBuf image_{};
    // Indexed by slot number, not by offset.
    std::array<bool, SlotCount> slotSeen_{};
    bool tailSeen_ = false;
};

} // namespace

// addr must be the start of a slot, since the labels are looked up from it. The bytes are passed
// separately and need not come from an image.
std::string WriteGlyphBlock(int addr, const GlyphBytes& bytes)
{
    const int slot = SlotOfAddr(addr);
    std::string text = Concat("slot ", AddressLabel(addr, false), "  ", CodeLabel(slot), "  it ", CharItalian(slot),
                              "  us ", CharUs(slot), "\n");
    for (int row = 1; row <= Rows; ++row) {
        text += "    ";
        for (int column = 1; column <= Columns; ++column)
            text += Symbol(bytes[static_cast<std::size_t>(column - 1)], row, column);
        text += '\n';
    }
    return text;
}

std::string WriteGlyphText(const TBuf& image)
{
    std::string text = "# RM4/150 character ROM as glyph text, written by rm4font.\n"
                       "# Rows 1-7: '#' dot on, '.' off. Row 8: '-' disabled dot, '!' its bit set\n"
                       "# all the same; in column 9 'M' end-of-character mark, '_' mark missing.\n";
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int addr = SlotAddr(slot);
        GlyphBytes bytes{};
        std::copy_n(image.begin() + addr, SlotSize, bytes.begin());
        text += '\n';
        text += WriteGlyphBlock(addr, bytes);
    }
    text += Concat("\ntail ", AddressLabel(static_cast<int>(TailStart), false), ": ", TailBytes(image), "\n");
    return text;
}

TBuf ReadGlyphText(std::string_view text) { return Reader(text).read(); }

// Looser than Reader about layout: the heading is optional, its offset is not looked at, and blank
// lines may stand between rows. Comment lines are not known here; one would be tried as a row.
std::optional<GlyphBytes> ReadGlyphBlock(std::string_view text)
{
    TextLines lines(text);
    std::string_view line;
    GlyphBytes bytes{};
    // The row expected next: 0 before anything is read, 9 once all 8 rows are in.
    int row = 0;
    while (lines.next(line)) {
        line = Trimmed(line);
        if (line.empty())
            continue;
        // Accepted only as the first line with text, and only as a whole word, so "slots" is tried
        // as a row and fails.
        if (row == 0 && line.starts_with("slot") && (line.size() == 4 || line[4] == ' ' || line[4] == '\t')) {
            row = 1; // the header: rows follow
            continue;
        }
        row = std::max(row, 1);
        // The row limit is tested first, so a ninth row ends the read before ReadRow could shift
        // by a negative count.
        if (row > Rows || ReadRow(line, row, {}, bytes))
            return std::nullopt;
        ++row;
    }
    // Refuses empty text (row still 0), a heading alone (1) and a glyph cut short after seven rows
    // (8).
    if (row != Rows + 1)
        return std::nullopt;
    return bytes;
}

} // namespace rm4
