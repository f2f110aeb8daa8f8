// The grid's rules on their own: showing a slot, a click, the spacing check,
// Write's mark and the cleared grid. Grids are written as pictures of their
// 8 rows, top to bottom, separated by spaces:
//   .  Off    #  On    B  Mark    R  Error    -  Disabled
//   !  StrayBit    o  MissingMark
#include "image/GlyphGrid.h"
#include "image/DotColours.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace rm4 {
namespace {

// Each state needs a character of its own, or pictures of different grids would compare equal. The
// switch has no default, so a compiler can warn about a state left out; the '?' after it is
// reached only by a value that matches no case.
char Symbol(DotState state)
{
    switch (state) {
    case DotState::Off: return '.';
    case DotState::On: return '#';
    case DotState::Mark: return 'B';
    case DotState::Error: return 'R';
    case DotState::Disabled: return '-';
    case DotState::StrayBit: return '!';
    case DotState::MissingMark: return 'o';
    }
    return '?';
}

std::string Picture(const GlyphGrid& grid)
{
    std::string text;
    for (int row = 1; row <= Rows; ++row) {
        // A space goes between rows and not after the last, giving 8 * 9 + 7 = 79 characters, the
        // layout DotsOf indexes into.
        if (row > 1)
            text += ' ';
        for (int column = 1; column <= Columns; ++column)
            text += Symbol(grid.state(row, column));
    }
    return text;
}

// The dots a picture shows on ('#', 'B' or 'R').
TDots DotsOf(const std::string& picture)
{
    // '!' and 'o' read as off, like '.' and '-', because they describe a fault in the stored bytes
    // and not a dot that is on. A picture holding them therefore cannot be turned back into the
    // same grid through GridOf.
    TDots dots;
    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            // A row takes Columns + 1 characters with its separator: row 3, column 4 is at 2 * 10
            // + 3 = 23, and the mark at 7 * 10 + 8 = 78. A picture that is too short makes at()
            // throw instead of reading past its end.
            const char symbol = picture.at(static_cast<std::size_t>((row - 1) * (Columns + 1) + column - 1));
            dots.set(row, column, symbol == '#' || symbol == 'B' || symbol == 'R');
        }
    }
    return dots;
}

// The grid a picture shows: checked when it shows dots in Error.
GlyphGrid GridOf(const std::string& picture)
{
    // The check covers the whole grid, so a single 'R' decides for all pairs: a picture cannot mix
    // red pairs with unchecked ones, and a lone 'R' would come out as '#'. Write pictures with
    // either no pair marked or every pair marked.
    const GlyphGrid grid(DotsOf(picture));
    return picture.find('R') == std::string::npos ? grid : CheckSpacing(grid);
}

// The 63 drawable dots and the mark are off and the eight disabled dots show as such. It serves
// both as a starting grid and as an expected result below.
constexpr const char* Cleared = "......... ......... ......... ......... ......... ......... ......... --------.";

TEST(GlyphGrid, ClearedGridHasEveryEnabledDotOff)
{
    EXPECT_EQ(Picture(GlyphGrid{}), Cleared);
    EXPECT_EQ(OnDots(GlyphGrid{}), TDots{});
    EXPECT_FALSE(HasSpacingError(GlyphGrid{}));
}

TEST(SlotGrid, ShowsTheSlotsBytesUncheckedWithTheDisabledDotsAlwaysDisabled)
{
    TBuf image{};
    // Slot 1: a full byte in column 1, a pair in row 2 of columns 3 and 4,
    // bit 0 set under two disabled dots, and the mark.
    StoreGlyph(image, 9, {0xFF, 0x01, 0x40, 0x41, 0, 0, 0, 0, 0x01});
    // The pair in row 2 must come out as '##': showing a slot does not run the spacing check, so
    // no dot is in Error yet. The stray bits under columns 1, 2 and 4 leave their dots Disabled.
    const GlyphGrid grid = SlotGrid(image, 9);
    EXPECT_EQ(Picture(grid), "#........ #.##..... #........ #........ #........ #........ #........ --------B");
    EXPECT_FALSE(HasSpacingError(grid));
    // Slot 0 is still all zero. Its missing mark shows as plain Off here, where SlotPicture would
    // show MissingMark.
    EXPECT_EQ(Picture(SlotGrid(image, 0)), Cleared);
}

struct PictureCase {
    const char* name;
    GlyphBytes bytes;
    const char* picture;
};

class SlotPictureTest : public testing::TestWithParam<PictureCase> {};

// SlotPicture differs from SlotGrid in reporting what is wrong with the stored bytes: pairs as
// Error, bit 0 under a disabled dot as StrayBit and an absent mark as MissingMark. Both must still
// agree on which dots are on.
TEST_P(SlotPictureTest, ShowsEveryRuleTheStoredSlotBreaks)
{
    TBuf image{};
    StoreGlyph(image, 9, GetParam().bytes);
    const GlyphGrid picture = SlotPicture(image, 9);
    EXPECT_EQ(Picture(picture), GetParam().picture);
    const std::string text = GetParam().picture;
    // The expected answer is derived from the picture, so a case needs no separate flag: one 'R',
    // '!' or 'o' anywhere makes it a problem.
    EXPECT_EQ(ShowsProblem(picture), text.find_first_of("R!o") != std::string::npos);
    // The glyph the picture shows is the one the editor would show.
    EXPECT_EQ(OnDots(picture), OnDots(SlotGrid(image, 9)));
}

// Everything combines the three faults. 0x41 gives the dot (2,1) and a stray bit at (8,1), 0x40
// gives (2,2), which completes the pair, and the zero ninth byte leaves the mark missing.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotPictureTest,
    testing::Values(PictureCase{"Clean",
                                {0xFE, 0, 0, 0, 0, 0, 0, 0, 0x01},
                                "#........ #........ #........ #........ #........ #........ #........ --------B"},
                    PictureCase{"Pair",
                                {0, 0, 0x40, 0x40, 0, 0, 0, 0, 0x01},
                                "......... ..RR..... ......... ......... ......... ......... ......... --------B"},
                    PictureCase{"MissingMark",
                                {0x80, 0, 0, 0, 0, 0, 0, 0, 0},
                                "#........ ......... ......... ......... ......... ......... ......... --------o"},
                    PictureCase{"StrayBits",
                                {0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x01},
                                "......... ......... ......... ......... ......... ......... ......... !------!B"},
                    PictureCase{"Everything",
                                {0x41, 0x40, 0, 0, 0, 0, 0, 0, 0},
                                "......... RR....... ......... ......... ......... ......... ......... !-------o"}),
    test::CaseName());

struct CheckCase {
    const char* name;
    const char* before;
    const char* after;
};

class CheckSpacingTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckSpacingTest, PutsEveryDotOfEveryPairInError)
{
    const GlyphGrid checked = CheckSpacing(GridOf(GetParam().before));
    EXPECT_EQ(Picture(checked), GetParam().after);
    EXPECT_EQ(HasSpacingError(checked), std::string(GetParam().after).find('R') != std::string::npos);
    // A dot in Error still counts as on, so the check changes how the glyph is shown and not the
    // glyph itself.
    EXPECT_EQ(OnDots(checked), DotsOf(GetParam().before));
    // Checking twice must give the same grid, which requires dots already in Error to be paired
    // again as dots that are on.
    EXPECT_EQ(CheckSpacing(checked), checked);
}

// Only neighbours in the same row count. In the last case (1,4) and (2,4) touch vertically, (2,4)
// touches (3,3) and (3,5) diagonally, and those two have a gap at column 4 between them. In the
// case beside the mark, (7,9) turns red while the mark right below it stays Mark.
INSTANTIATE_TEST_SUITE_P(
    Grids, CheckSpacingTest,
    testing::Values(CheckCase{"NoPair",
                              "#.#.#.#.# ......... ......... ......... ......... ......... ......... --------B",
                              "#.#.#.#.# ......... ......... ......... ......... ......... ......... --------B"},
                    CheckCase{"Pair", "......... ......... ...##.... ......... ......... ......... ......... --------.",
                              "......... ......... ...RR.... ......... ......... ......... ......... --------."},
                    CheckCase{"RunOfThree",
                              "......... ......... ......... ...###... ......... ......... ......... --------.",
                              "......... ......... ......... ...RRR... ......... ......... ......... --------."},
                    CheckCase{"PairInTheLastColumnsBesideTheMark",
                              "......... ......... ......... ......... ......... ......... .......## --------B",
                              "......... ......... ......... ......... ......... ......... .......RR --------B"},
                    CheckCase{"VerticalAndDiagonalNeighbours",
                              "...#..... ...#..... ..#.#.... ......... ......... ......... ......... --------.",
                              "...#..... ...#..... ..#.#.... ......... ......... ......... ......... --------."}),
    test::CaseName());

struct ToggleCase {
    const char* name;
    const char* before;
    // Row and column count from 1, as in DotNumber.
    int row;
    int column;
    const char* toggled; // before the spacing check
    const char* checked;
};

class ToggleDotTest : public testing::TestWithParam<ToggleCase> {};

// A click is tested in two steps because toggling alone drops every Error back to On, and only the
// following check brings back the pairs that remain. Comparing just the final picture would hide a
// dot left red by the toggle.
TEST_P(ToggleDotTest, SwitchesOneEnabledDotWithTheOthersOutOfError)
{
    const ToggleCase& c = GetParam();
    // ToggleDot takes the dot's number: row 3, column 4 is (4 - 1) * 8 + 3 = 27.
    const GlyphGrid toggled = ToggleDot(GridOf(c.before), DotNumber(c.row, c.column));
    EXPECT_EQ(Picture(toggled), c.toggled);
    EXPECT_EQ(Picture(CheckSpacing(toggled)), c.checked);
}

// With (3,4) and (3,5) red, a click on (3,4) switches it off and its partner becomes an ordinary
// On dot. A click on (1,1) instead leaves the pair in place, so it shows '##' after the toggle and
// 'RR' after the check. Dot (8,4) is disabled, and clicking it returns the grid as it was.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ToggleDotTest,
    testing::Values(
        ToggleCase{"OffToOn", Cleared, 3, 4,
                   "......... ......... ...#..... ......... ......... ......... ......... --------.",
                   "......... ......... ...#..... ......... ......... ......... ......... --------."},
        ToggleCase{"OnToOff", "......... ......... ...#..... ......... ......... ......... ......... --------.", 3, 4,
                   Cleared, Cleared},
        ToggleCase{"MakesAPair", "......... ......... ...#..... ......... ......... ......... ......... --------.", 3,
                   5, "......... ......... ...##.... ......... ......... ......... ......... --------.",
                   "......... ......... ...RR.... ......... ......... ......... ......... --------."},
        ToggleCase{"RedDotOffItsPartnerOn",
                   "......... ......... ...RR.... ......... ......... ......... ......... --------.", 3, 4,
                   "......... ......... ....#.... ......... ......... ......... ......... --------.",
                   "......... ......... ....#.... ......... ......... ......... ......... --------."},
        ToggleCase{"ElsewhereWhileAPairIsRed",
                   "......... ......... ...RR.... ......... ......... ......... ......... --------.", 1, 1,
                   "#........ ......... ...##.... ......... ......... ......... ......... --------.",
                   "#........ ......... ...RR.... ......... ......... ......... ......... --------."},
        ToggleCase{"MarkOn", Cleared, 8, 9,
                   "......... ......... ......... ......... ......... ......... ......... --------B",
                   "......... ......... ......... ......... ......... ......... ......... --------B"},
        ToggleCase{"MarkOff", "......... ......... ......... ......... ......... ......... ......... --------B", 8, 9,
                   Cleared, Cleared},
        ToggleCase{"DisabledDotStays",
                   "#........ ......... ......... ......... ......... ......... ......... --------.", 8, 4,
                   "#........ ......... ......... ......... ......... ......... ......... --------.",
                   "#........ ......... ......... ......... ......... ......... ......... --------."}),
    test::CaseName());

TEST(WithEndMark, AddsTheMarkAndKeepsEverythingElse)
{
    const char* withMark = "#.#...... ......... ......... ......... ......... ......... ......... --------B";
    EXPECT_EQ(Picture(WithEndMark(GridOf("#.#...... ......... ......... ......... ......... ......... ......... "
                                         "--------."))),
              withMark);
    // The mark is set, not toggled, so a grid that already has it must not lose it.
    EXPECT_EQ(Picture(WithEndMark(GridOf(withMark))), withMark);
    // An empty glyph with its mark is stored as 0x01 in the ninth byte, which sets it apart from a
    // slot of zeros.
    EXPECT_EQ(EncodeGlyph(OnDots(WithEndMark(GlyphGrid{}))), (GlyphBytes{0, 0, 0, 0, 0, 0, 0, 0, 0x01}));
}

// A glyph that touches every edge of the drawable rows, with its mark on.
constexpr const char* Lopsided = "#...#.... ........# ..#...... ......... ......#.. ......... .#....... --------B";

struct TransformCase {
    const char* name;
    GridTransform transform;
    const char* before;
    // Transforms return the dots unchecked, so a pair shows as '##' here even if it was red
    // before.
    const char* after; // before the spacing check
};

class TransformGridTest : public testing::TestWithParam<TransformCase> {};

// The transforms work on rows 1 to 7 only. Dots pushed over an edge are lost and the freed row or
// column is filled with Off, while the mark keeps its state.
TEST_P(TransformGridTest, MovesTheDrawableDotsAndLeavesTheMarkRow)
{
    const GlyphGrid before = GridOf(GetParam().before);
    const GlyphGrid after = TransformGrid(before, GetParam().transform);
    EXPECT_EQ(Picture(after), GetParam().after);
    // The prediction is about dots and not states. Mirroring the symmetric red pairs turns 'R'
    // into '#', yet the same dots are on, so it must report no change.
    EXPECT_EQ(TransformChangesGrid(before, GetParam().transform), OnDots(after) != OnDots(before));
}

// In Lopsided, shifting left drops (1,1) and moves (1,5) to (1,4). Mirroring sends column c to 10
// - c or row r to 8 - r: (3,3) goes to (3,7) left to right, and (7,2) goes to (1,2) top to bottom.
// Row 4 is the axis of the second mirror and stays in place, because row 8 takes no part.
INSTANTIATE_TEST_SUITE_P(
    Grids, TransformGridTest,
    testing::Values(TransformCase{"ShiftLeftDropsColumn1", GridTransform::ShiftLeft, Lopsided,
                                  "...#..... .......#. .#....... ......... .....#... ......... #........ --------B"},
                    TransformCase{"ShiftRightDropsColumn9", GridTransform::ShiftRight, Lopsided,
                                  ".#...#... ......... ...#..... ......... .......#. ......... ..#...... --------B"},
                    TransformCase{"ShiftUpDropsRow1", GridTransform::ShiftUp, Lopsided,
                                  "........# ..#...... ......... ......#.. ......... .#....... ......... --------B"},
                    TransformCase{"ShiftDownDropsRow7", GridTransform::ShiftDown, Lopsided,
                                  "......... #...#.... ........# ..#...... ......... ......#.. ......... --------B"},
                    TransformCase{"MirrorLeftRight", GridTransform::MirrorLeftRight, Lopsided,
                                  "....#...# #........ ......#.. ......... ..#...... ......... .......#. --------B"},
                    TransformCase{"MirrorTopBottom", GridTransform::MirrorTopBottom, Lopsided,
                                  ".#....... ......... ......#.. ......... ..#...... ........# #...#.... --------B"},
                    TransformCase{"Invert", GridTransform::Invert, Lopsided,
                                  ".###.#### ########. ##.###### ######### ######.## ######### #.####### --------B"},
                    TransformCase{"InvertKeepsTheMarkOff", GridTransform::Invert, Cleared,
                                  "######### ######### ######### ######### ######### ######### ######### --------."},
                    // Row 7 never moves into the mark row, nor the mark into the glyph.
                    TransformCase{"ShiftDownBesideTheMark", GridTransform::ShiftDown,
                                  "......... ......... ......... ......... ......... ......... .......## --------.",
                                  Cleared},
                    TransformCase{"ShiftUpKeepsTheMark", GridTransform::ShiftUp,
                                  "......... ......... ......... ......... ......... ......... ......... --------B",
                                  "......... ......... ......... ......... ......... ......... ......... --------B"},
                    // Dots in Error are on, and come out unchecked.
                    TransformCase{"PairInErrorMovesAsOnDots", GridTransform::ShiftRight,
                                  "......... ......... ...RR.... ......... ......... ......... ......... --------.",
                                  "......... ......... ....##... ......... ......... ......... ......... --------."},
                    // Symmetric glyphs mirror into themselves.
                    TransformCase{"MirrorLeftRightOfASymmetricGlyph", GridTransform::MirrorLeftRight,
                                  "#.......# ......... ....#.... ......... ......... ......... #.......# --------B",
                                  "#.......# ......... ....#.... ......... ......... ......... #.......# --------B"},
                    TransformCase{"MirrorTopBottomOfSymmetricPairs", GridTransform::MirrorTopBottom,
                                  "......... ......... ...RR.... #........ ...RR.... ......... ......... --------.",
                                  "......... ......... ...##.... #........ ...##.... ......... ......... --------."}),
    test::CaseName());

TEST(DotRgb, IsTheColourOfEachState)
{
    // Values are 0xRRGGBB. MissingMark shares white with Off, so the colour alone does not tell
    // the two apart. A new state needs a row here as well as a case in Symbol.
    const std::pair<DotState, std::uint32_t> colours[] = {
        {DotState::Off, 0xFFFFFF},         {DotState::On, 0x000000},       {DotState::Mark, 0x0000FF},
        {DotState::Error, 0xFF0000},       {DotState::Disabled, 0xC0C0C0}, {DotState::StrayBit, 0xFF8C00},
        {DotState::MissingMark, 0xFFFFFF},
    };
    // The symbol names the failing state in the message, in the same notation as the pictures.
    for (const auto& [state, rgb] : colours)
        EXPECT_EQ(DotRgb(state), rgb) << Symbol(state);
}

} // namespace
} // namespace rm4
