/*
 * Checks which state a dot gets from the matrix, the spacing errors and its position, and the
 * colour drawn for that state.
 */
#include "image/DotColours.h"

#include <gtest/gtest.h>

namespace rm4 {
namespace {

TEST(DotColours, StateOfEachKindOfDot)
{
    TDots dots;
    dots.set(1, 1, true);
    dots.set(2, 3, true);
    dots.set(2, 4, true);
    dots.setDot(MarkDot, true);
    // Only the touching dots (2,3) and (2,4) land here; the lone (1,1) stays On.
    const TDots errors = DotsInPairs(FindAdjacentPairs(dots));

    struct Case {
        int row;
        int column;
        DotState state;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {1, 1, DotState::On, 0x000000},       {1, 2, DotState::Off, 0xFFFFFF},  {2, 3, DotState::Error, 0xFF0000},
        {2, 4, DotState::Error, 0xFF0000},    {8, 9, DotState::Mark, 0x0000FF}, {8, 1, DotState::Disabled, 0xC0C0C0},
        {8, 8, DotState::Disabled, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphDotState(dots, errors, c.row, c.column), c.state) << c.row << "," << c.column;
        EXPECT_EQ(DotRgb(c.state), c.rgb);
    }
    // The mark's position is enabled, so switched off it reads Off, unlike its row-8 neighbours.
    dots.setDot(MarkDot, false);
    EXPECT_EQ(GlyphDotState(dots, errors, 8, 9), DotState::Off);
}

} // namespace
} // namespace rm4
