/*
 * Compares two images of the same fixed size byte by byte and turns the result into a text report.
 * DiffImages finds the slots and the tail that differ; FormatDiff calls it first and draws just
 * those slots. The glyph pictures come from GlyphRows, while the change grid and the dot count are
 * worked out here from the raw bits.
 */
#include "tool/Diff.h"

#include "tool/GlyphArt.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"

#include <algorithm>

namespace rm4 {

ImageDiff DiffImages(const TBuf& a, const TBuf& b)
{
    ImageDiff diff;
    // The range is half open, and b is read at the same offsets as a.
    const auto same = [&](std::size_t start, std::size_t end) {
        return std::equal(a.begin() + static_cast<std::ptrdiff_t>(start), a.begin() + static_cast<std::ptrdiff_t>(end),
                          b.begin() + static_cast<std::ptrdiff_t>(start));
    };
    for (int slot = 0; slot < SlotCount; ++slot) {
        const auto start = static_cast<std::size_t>(SlotAddr(slot));
        if (!same(start, start + SlotSize))
            diff.slots.push_back(slot);
    }
    diff.tail = !same(TailStart, ImageSize);
    return diff;
}

std::string FormatDiff(const std::string& nameA, const TBuf& a, const std::string& nameB, const TBuf& b, bool ascii,
                       std::string_view pastImage)
{
    const ImageDiff diff = DiffImages(a, b);
    // Text in pastImage alone still gives a report: no slot is drawn and the summary reads "0 of
    // 28 slots differ".
    if (diff.empty() && pastImage.empty())
        return {};
    std::string text = Concat("A: ", nameA, "\nB: ", nameB, "\n");
    const std::string_view same = ascii ? "." : "\u00B7";
    for (int slot : diff.slots) {
        const int addr = SlotAddr(slot);
        int changed = 0;
        std::vector<std::string> changes(Rows);
        for (int row = 1; row <= Rows; ++row) {
            for (int column = 1; column <= Columns; ++column) {
                const auto at = static_cast<std::size_t>(addr + column - 1);
                // Each byte is one column with row 1 in its top bit: row 3 is shifted by 5, so $20
                // has that dot set.
                const bool inA = (a[at] >> (8 - row)) & 1;
                const bool inB = (b[at] >> (8 - row)) & 1;
                changes[static_cast<std::size_t>(row - 1)] += inA == inB ? same : (inB ? "+" : "-");
                changed += inA != inB ? 1 : 0;
            }
        }
        text += Concat("\n", SlotTitle(slot), ": ", std::to_string(changed),
                       changed == 1 ? " dot differs\n" : " dots differ\n");
        text += "  A          B          change\n";
        const std::vector<std::string> rowsA = GlyphRows(a, addr, ascii);
        const std::vector<std::string> rowsB = GlyphRows(b, addr, ascii);
        // Nine symbols padded to 11 leave two blanks, which keeps the columns under the headings
        // A, B and change.
        for (std::size_t row = 0; row < Rows; ++row)
            text += Concat("  ", PadRight(rowsA[row], 11), PadRight(rowsB[row], 11), changes[row], "\n");
    }
    if (diff.tail)
        text += Concat("\ntail $FC-$FF: A ", TailBytes(a), ", B ", TailBytes(b), "\n");
    if (!pastImage.empty())
        text += Concat("\npast the image: ", pastImage, "\n");

    text += Concat("\n", std::to_string(diff.slots.size()), " of 28 slots ",
                   diff.slots.size() == 1 ? "differs" : "differ", diff.tail ? "; the tail differs too" : "",
                   pastImage.empty() ? "" : "; the bytes past the image differ too", "\n");
    return text;
}

} // namespace rm4
