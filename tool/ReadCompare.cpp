/*
 * Compares one slot of an image bit by bit with the other reads, and words each disagreement as a
 * line of text for the user.
 */
#include "tool/ReadCompare.h"

#include "tool/SlotLabels.h"

namespace rm4 {

std::vector<DotDoubt> SlotDoubts(const TBuf& image, std::span<const TBuf> reads, int slot)
{
    std::vector<DotDoubt> doubts;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            const auto address = static_cast<std::size_t>(SlotAddr(slot) + column - 1);
            const std::uint8_t bit = RowBit(row);
            const bool on = (image[address] & bit) != 0;
            DotDoubt doubt{{row, column}, on, {}};
            for (std::size_t read = 0; read < reads.size(); ++read) {
                // A bit has two values, so a read listed here gives exactly the opposite of `on`.
                // With no reads there are no doubts.
                if (((reads[read][address] & bit) != 0) != on)
                    doubt.reads.push_back(read);
            }
            if (!doubt.reads.empty())
                doubts.push_back(std::move(doubt));
        }
    }
    return doubts;
}

std::string DescribeDoubt(const DotDoubt& doubt, std::span<const std::string> names)
{
    std::string text = "row " + std::to_string(doubt.dot.row) + ", column " + std::to_string(doubt.dot.column)
        + (doubt.on ? ": on here, off in " : ": off here, on in ");
    for (std::size_t i = 0; i < doubt.reads.size(); ++i) {
        if (i > 0)
            text += ", ";
        const std::size_t read = doubt.reads[i];
        // A read without a name is numbered from 1: index 2 with two names gives "read 3".
        text += read < names.size() ? names[read] : "read " + std::to_string(read + 1);
    }
    return text;
}

} // namespace rm4
