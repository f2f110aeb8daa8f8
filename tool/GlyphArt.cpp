/*
 * Draws slots as lines of text. GlyphRows asks SlotPicture for the state of every dot and
 * ArtSymbol turns each state into a symbol; ShowImage and ShowSlot arrange those rows under
 * headings and end with ArtLegend. The ascii flag must be the same for the rows and the legend, or
 * the legend would explain symbols that were not drawn.
 */
#include "tool/GlyphArt.h"

#include "image/CodeLabels.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"

namespace rm4 {

namespace {

// Four cells of 20 fill 80 columns, and the 28 slots make 7 bands.
constexpr int SlotsAcross = 4;
constexpr std::size_t CellWidth = 20; // the longest code label and a blank

} // namespace

std::string_view ArtSymbol(DotState dot, bool ascii)
{
    switch (dot) {
    case DotState::Off: return ascii ? "." : "\u00B7"; // ·
    case DotState::On: return ascii ? "#" : "\u25CF"; // ●
    case DotState::Error: return ascii ? "X" : "\u00D7"; // ×
    case DotState::Disabled: return ascii ? "-" : "\u2500"; // ─
    case DotState::StrayBit: return "!";
    case DotState::Mark: return ascii ? "M" : "\u25C6"; // ◆
    case DotState::MissingMark: return ascii ? "_" : "\u25C7"; // ◇
    }
    // Reached just for a value that is none of the enumerators.
    return "?";
}

// Grid rows and columns count from 1 but the result from 0, so row 1 of the glyph is element 0.
// With spaced set, a row is 17 symbols wide: 9 dots and 8 blanks.
std::vector<std::string> GlyphRows(const TBuf& image, int addr, bool ascii, bool spaced)
{
    const GlyphGrid picture = SlotPicture(image, addr);
    std::vector<std::string> rows;
    for (int row = 1; row <= Rows; ++row) {
        std::string line;
        for (int column = 1; column <= Columns; ++column) {
            if (spaced && column > 1)
                line += ' ';
            // In UTF-8 the Unicode symbols take two or three bytes each, so the length of the
            // string is not its width on screen.
            line += ArtSymbol(picture.state(row, column), ascii);
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

std::string ArtLegend(bool ascii)
{
    const auto item
        = [ascii](DotState dot, std::string_view meaning) { return Concat(ArtSymbol(dot, ascii), " ", meaning); };
    return Concat(item(DotState::On, "on"), "  ", item(DotState::Off, "off"), "  ",
                  item(DotState::Error, "beside another dot"), "  ", item(DotState::Mark, "end mark"), "  ",
                  item(DotState::MissingMark, "mark missing"), "\n", item(DotState::Disabled, "disabled dot"), "  ",
                  item(DotState::StrayBit, "disabled dot with its bit set"), "\n");
}

std::string ShowImage(const TBuf& image, bool ascii)
{
    std::string text;
    for (int first = 0; first < SlotCount; first += SlotsAcross) {
        if (first > 0)
            text += '\n';
        // A band is built as 10 lines side by side: the heading, the code label and the 8 rows,
        // each slot adding one cell to every line.
        std::vector<std::string> lines(2 + Rows);
        for (int slot = first; slot < first + SlotsAcross && slot < SlotCount; ++slot) {
            const std::vector<std::string> rows = GlyphRows(image, SlotAddr(slot), ascii);
            lines[0] += PadRight(SlotHeading(slot), CellWidth);
            lines[1] += PadRight(CodeLabel(slot), CellWidth);
            for (int row = 0; row < Rows; ++row)
                lines[2 + static_cast<std::size_t>(row)] += PadRight(rows[static_cast<std::size_t>(row)], CellWidth);
        }
        for (const std::string& line : lines)
            text += Concat(TrimEnd(line, " "), "\n"); // blanks at the end of a line help nobody
    }
    text += '\n';
    text += ArtLegend(ascii);
    return text;
}

// Takes a slot's index, 0 to 27, not its offset.
std::string ShowSlot(const TBuf& image, int slot, bool ascii)
{
    std::string text = Concat("slot ", std::to_string(slot), "  ", AddressLabel(SlotAddr(slot), false), "  ",
                              CodeLabel(slot), "  it ", CharItalian(slot), "  us ", CharUs(slot), "\n\n");
    // The three leading blanks match the row digit and two blanks before each row, so each number
    // stands over its column.
    text += "   1 2 3 4 5 6 7 8 9\n";
    const std::vector<std::string> rows = GlyphRows(image, SlotAddr(slot), ascii, true);
    for (int row = 1; row <= Rows; ++row)
        text += Concat(std::to_string(row), "  ", rows[static_cast<std::size_t>(row - 1)], "\n");
    text += '\n';
    text += ArtLegend(ascii);
    return text;
}

} // namespace rm4
