#include "image/CodeLabels.h"

#include "image/FontImage.h"

namespace rm4 {

// Codes 0, 2, 8 and 31 (blank, line feed, carriage return, letters shift)
// have no glyph slot; their names are kept for tools that send text.
// Eight codes a line, as the code chart reads.
// clang-format off
const std::array<std::string_view, CharNameCount> CharNames{
    // Italian variant, codes 0 to 31
    "BLANK", "T 5", "LF", "O 9", "SP", "H ;", "N ,", "M .",
    "CR", "L )", "R 4", "G %", "I 8", "P 0", "C :", "V =",
    "E 3", "Z +", "D WRU", "B ?", "S '", "Y 6", "F \u00B0", "X /",
    "A -", "W 2", "J BELL", "FIGS", "U 7", "Q 1", "K (", "LTRS",
    // US variant, codes 0 to 31
    "BLANK", "T 5", "LF", "O 9", "SP", "H #", "N ,", "M .",
    "CR", "L )", "R 4", "G &", "I 8", "P 0", "C :", "V ;",
    "E 3", "Z \"", "D $", "B ?", "S BELL", "Y 6", "F !", "X /",
    "A -", "W 2", "J '", "FIGS", "U 7", "Q 1", "K (", "LTRS",
};
// clang-format on

int SlotCode(int slot)
{
    switch (slot) {
    case 0: return 28;
    case 2: return 29;
    case 8: return 30;
    default: return slot;
    }
}

std::optional<int> SlotOfCode(int code)
{
    switch (code) {
    case 28: return 0;
    case 29: return 2;
    case 30: return 8;
    case CodeBlank:
    case CodeLineFeed:
    case CodeCarriageReturn:
    case CodeLetters: return std::nullopt;
    default: return (code >= 0 && code < SlotCount) ? std::optional<int>(code) : std::nullopt;
    }
}

std::string CodeNotation(int code)
{
    std::string text;
    for (int bit = 4; bit >= 0; --bit) {
        text += ((code >> bit) & 1) ? '1' : '0';
        if (bit == 3)
            text += '.';
    }
    return text;
}

std::string CodeLabel(int slot)
{
    const int code = SlotCode(slot);
    if (code == slot)
        return CodeNotation(slot);
    std::string label = "[";
    label += CodeNotation(slot);
    label += "] --> ";
    label += CodeNotation(code);
    return label;
}

std::string AddressLabel(int addr, bool unwritten)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string label = "$";
    label += Hex[(addr >> 4) & 0xF];
    label += Hex[addr & 0xF];
    if (unwritten)
        label += " *";
    return label;
}

std::string_view CharItalian(int slot) { return CharNames[static_cast<std::size_t>(SlotCode(slot))]; }
std::string_view CharUs(int slot) { return CharNames[CodeCount + static_cast<std::size_t>(SlotCode(slot))]; }

} // namespace rm4
