#include "tool/GlyphText.h"

#include "image/CodeLabels.h"
#include "tool/ToolErrors.h"

#include <array>
#include <cstdio>
#include <optional>

namespace rm4 {

namespace {

constexpr std::size_t TailStart = static_cast<std::size_t>(SlotCount) * SlotSize; // 252
constexpr std::size_t TailSize = ImageSize - TailStart;

constexpr char On = '#';
constexpr char Off = '.';
constexpr char Disabled = '-';
constexpr char Stray = '!';
constexpr char Mark = 'M';
constexpr char NoMark = '_';

std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::optional<unsigned> ParseHex2(std::string_view text)
{
    if (text.size() != 2)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        value *= 16;
        if (c >= '0' && c <= '9')
            value += static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value += static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            value += static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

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
    const char set = row < MarkRow ? On : (column < Columns ? Stray : Mark);
    const char clear = row < MarkRow ? Off : (column < Columns ? Disabled : NoMark);
    if (symbol == set)
        return true;
    if (symbol == clear)
        return false;
    return std::nullopt;
}

class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text)
    {
    }

    TBuf read()
    {
        std::string_view line;
        while (nextLine(line)) {
            if (line.empty() || line.front() == '#')
                continue;
            const std::vector<std::string_view> words = Words(line);
            if (words.front() == "slot")
                readSlot(words);
            else if (words.front() == "tail")
                readTail(words);
            else
                throw FormatError(number_, "expected a 'slot $XX' or 'tail' line");
        }
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (!slotSeen_[static_cast<std::size_t>(slot)])
                throw FormatError(number_ + 1,
                                  Concat("slot $", Hex2(static_cast<unsigned>(slot * SlotSize)), " is missing"));
        }
        if (!tailSeen_)
            throw FormatError(number_ + 1, "the tail line is missing");
        return image_;
    }

private:
    bool nextLine(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = Trim(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        ++number_;
        return true;
    }

    void readSlot(const std::vector<std::string_view>& words)
    {
        std::optional<unsigned> addr;
        if (words.size() >= 2 && words[1].size() == 3 && words[1].front() == '$')
            addr = ParseHex2(words[1].substr(1));
        if (!addr)
            throw FormatError(number_, "a slot line starts with 'slot $XX', the slot's offset in hexadecimal");
        if (!IsSlotAddr(static_cast<int>(*addr)))
            throw FormatError(number_, Concat("$", Hex2(*addr), " is not the start of a slot"));
        const auto slot = static_cast<std::size_t>(SlotOfAddr(static_cast<int>(*addr)));
        if (slotSeen_[slot])
            throw FormatError(number_, Concat("slot $", Hex2(*addr), " given twice"));
        slotSeen_[slot] = true;

        std::array<std::uint8_t, SlotSize> bytes{};
        for (int row = 1; row <= Rows; ++row) {
            std::string_view line;
            if (!nextLine(line))
                throw FormatError(number_ + 1,
                                  Concat("slot $", Hex2(*addr), " ends after ", std::to_string(row - 1), " of 8 rows"));
            if (line.size() != Columns)
                throw FormatError(number_,
                                  Concat("row ", std::to_string(row), " of slot $", Hex2(*addr), " must have 9 dots"));
            for (int column = 1; column <= Columns; ++column) {
                const char symbol = line[static_cast<std::size_t>(column - 1)];
                const std::optional<bool> bit = SymbolBit(symbol, row, column);
                if (!bit)
                    throw FormatError(number_,
                                      Concat("'", symbol, "' cannot stand in row ", std::to_string(row), ", column ",
                                             std::to_string(column), " of a glyph"));
                if (*bit)
                    bytes[static_cast<std::size_t>(column - 1)] |= static_cast<std::uint8_t>(1U << (8 - row));
            }
        }
        for (std::size_t i = 0; i < bytes.size(); ++i)
            image_[*addr + i] = bytes[i];
    }

    void readTail(const std::vector<std::string_view>& words)
    {
        if (tailSeen_)
            throw FormatError(number_, "tail given twice");
        tailSeen_ = true;
        std::size_t first = 1;
        if (words.size() > 1 && words[1].front() == '$')
            ++first; // "$FC:", the offset, for the reader
        if (words.size() - first != TailSize)
            throw FormatError(number_, "the tail line holds the 4 bytes at $FC to $FF");
        for (std::size_t i = 0; i < TailSize; ++i) {
            const std::optional<unsigned> byte = ParseHex2(words[first + i]);
            if (!byte)
                throw FormatError(number_, Concat("'", words[first + i], "' is not a byte in two hexadecimal digits"));
            image_[TailStart + i] = static_cast<std::uint8_t>(*byte);
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int number_ = 0;
    TBuf image_{};
    std::array<bool, SlotCount> slotSeen_{};
    bool tailSeen_ = false;
};

} // namespace

std::string WriteGlyphText(const TBuf& image)
{
    std::string text = "# RM4/150 character ROM as glyph text, written by rm4font.\n"
                       "# Rows 1-7: '#' dot on, '.' off. Row 8: '-' disabled dot, '!' its bit set\n"
                       "# all the same; in column 9 'M' end-of-character mark, '_' mark missing.\n";
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int addr = slot * SlotSize;
        text += Concat("\nslot $", Hex2(static_cast<unsigned>(addr)), "  ", CodeLabel(slot), "  it ", CharItalian(slot),
                       "  us ", CharUs(slot), "\n");
        for (int row = 1; row <= Rows; ++row) {
            text += "    ";
            for (int column = 1; column <= Columns; ++column)
                text += Symbol(image[static_cast<std::size_t>(addr + column - 1)], row, column);
            text += '\n';
        }
    }
    text += "\ntail $FC:";
    for (std::size_t i = TailStart; i < ImageSize; ++i)
        text += Concat(" ", Hex2(image[i]));
    text += '\n';
    return text;
}

TBuf ReadGlyphText(std::string_view text) { return Reader(text).read(); }

} // namespace rm4
