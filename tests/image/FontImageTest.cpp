/*
 * Checks the conversion between a glyph's dot matrix and its nine stored bytes, and the rule that
 * two dots side by side in a row are an error. Each byte is one column, with row 1 in bit 7 and
 * row 8 in bit 0; in row 8 only column 9, the mark, is a usable dot. Most decoding tests place
 * bytes in an otherwise zero image, decode them at the same address and compare the matrix, the
 * re-encoded bytes or the pairs found.
 */
#include "image/FontImage.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <random>

using namespace rm4;

namespace {

TDots DotsOf(const std::vector<DotPos>& on)
{
    TDots dots;
    for (DotPos p : on)
        dots.set(p.row, p.column, true);
    return dots;
}

// The rest of the image stays zero, so a decoder that read outside the nine bytes at addr would
// lose dots and fail the comparison.
TBuf ImageWithSlot(int addr, const GlyphBytes& bytes)
{
    TBuf image{};
    StoreGlyph(image, addr, bytes);
    return image;
}

} // namespace

TEST(DotNumbering, RunsColumnByColumnAndBack)
{
    EXPECT_EQ(DotPosition(1), (DotPos{1, 1}));
    EXPECT_EQ(DotPosition(8), (DotPos{8, 1}));
    EXPECT_EQ(DotPosition(9), (DotPos{1, 2}));
    EXPECT_EQ(DotPosition(72), (DotPos{8, 9}));
    // Numbers run down a column before moving right, n = (column - 1) * 8 + row, so (1,2) is 9.
    // The loop proves both directions agree for all 72 dots, and that IsDisabledDot matches the
    // DisabledDots list.
    for (int n = 1; n <= DotCount; ++n) {
        const DotPos p = DotPosition(n);
        EXPECT_EQ(DotNumber(p.row, p.column), n);
        const bool listed = std::find(DisabledDots.begin(), DisabledDots.end(), n) != DisabledDots.end();
        EXPECT_EQ(IsDisabledDot(n), listed) << "dot " << n;
    }
    EXPECT_EQ(DotPosition(MarkDot), (DotPos{MarkRow, Columns}));
}

struct EncodeCase {
    const char* name;
    TDots dots;
    // One byte per column: row 1 is 0x80 and row 7 is 0x02, so a bar over rows 1 to 7 gives 0xFE.
    GlyphBytes bytes;
};

class EncodeGlyphTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeGlyphTest, GivesTheColumnBytes) { EXPECT_EQ(EncodeGlyph(GetParam().dots), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Glyphs, EncodeGlyphTest,
    testing::Values(EncodeCase{"TopLeftAndMark", DotsOf({{1, 1}, {8, 9}}), {0x80, 0, 0, 0, 0, 0, 0, 0, 0x01}},
                    EncodeCase{"EmptyWithMark", DotsOf({{8, 9}}), {0, 0, 0, 0, 0, 0, 0, 0, 0x01}},
                    EncodeCase{"BarInColumnOne",
                               DotsOf({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}),
                               {0xFE, 0, 0, 0, 0, 0, 0, 0, 0}},
                    EncodeCase{"BottomRowOfColumnNine", DotsOf({{7, 9}}), {0, 0, 0, 0, 0, 0, 0, 0, 0x02}},
                    // Disabled dots never reach the bytes, even if a matrix has them on.
                    EncodeCase{"DisabledDotsDropped", DotsOf({{8, 1}, {8, 4}, {8, 8}}), {0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    rm4::test::CaseName());

TEST(DecodeGlyph, FullByteFillsItsOwnColumnOnly)
{
    // Address 9 is slot 1. Bits 7 to 1 of 0xFF light rows 1 to 7, and bit 0 falls on a disabled
    // dot.
    const TDots dots = DecodeGlyph(ImageWithSlot(9, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0}), 9);
    for (int row = 1; row <= 7; ++row)
        EXPECT_TRUE(dots(row, 1)) << "row " << row;
    EXPECT_FALSE(dots(8, 1)) << "the disabled dot is never on";
    for (int row = 1; row <= Rows; ++row)
        EXPECT_FALSE(dots(row, 2)) << "row " << row;
}

TEST(DecodeGlyph, StrayBitZeroHasNoEffectAndEncodeClearsIt)
{
    // 0x41 is bit 6, row 2 of column 3, plus a stray bit 0. The same bit 0 in the ninth byte is
    // the mark, so it alone survives the round trip.
    const GlyphBytes stray{0x01, 0x01, 0x41, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    const TDots dots = DecodeGlyph(ImageWithSlot(0, stray), 0);
    EXPECT_EQ(dots, DotsOf({{2, 3}, {8, 9}}));
    EXPECT_EQ(EncodeGlyph(dots), (GlyphBytes{0, 0, 0x40, 0, 0, 0, 0, 0, 0x01}));
}

TEST(DecodeGlyph, ReadsTheSlotAtItsAddress)
{
    TBuf image{};
    image[243] = 0x80; // top-left dot of the last slot
    image[251] = 0x01; // its mark
    image[252] = 0xFF; // beyond the last slot: belongs to no glyph
    EXPECT_EQ(DecodeGlyph(image, 243), DotsOf({{1, 1}, {8, 9}}));
    // Slot 26 covers bytes 234 to 242, so the dot stored at 243 must not show in it.
    EXPECT_EQ(DecodeGlyph(image, 234), TDots{});
}

TEST(GlyphCodec, DecodeThenEncodeIsTheIdentityOnValidGlyphs)
{
    // Every column value with bit 0 clear, in every column, plus random glyphs.
    for (int column = 0; column < 8; ++column) {
        // Steps of 2 keep bit 0 clear; an odd value would lose that bit in decoding and could not
        // come back equal.
        for (int value = 0; value < 256; value += 2) {
            GlyphBytes bytes{};
            bytes[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(value);
            ASSERT_EQ(EncodeGlyph(DecodeGlyph(ImageWithSlot(0, bytes), 0)), bytes);
        }
    }
    std::mt19937 random(20261214); // NOLINT(cert-msc51-cpp): a fixed seed keeps failures reproducible
    for (int i = 0; i < 5000; ++i) {
        GlyphBytes bytes{};
        // The ninth byte keeps bit 0 because there it is the mark; the first eight mask it off.
        for (std::size_t c = 0; c < bytes.size(); ++c)
            bytes[c] = static_cast<std::uint8_t>(random() & (c < 8 ? 0xFE : 0xFF));
        ASSERT_EQ(EncodeGlyph(DecodeGlyph(ImageWithSlot(18, bytes), 18)), bytes);
    }
}

struct SpacingCase {
    const char* name;
    GlyphBytes bytes;
    // A pair is named by its left dot: three dots in a row from column 4 give the two pairs (4,4)
    // and (4,5), which share the dot (4,5).
    std::vector<AdjacentPair> pairs;
    std::vector<DotPos> marked;
};

class SpacingRuleTest : public testing::TestWithParam<SpacingCase> {};

TEST_P(SpacingRuleTest, ReportsEveryDotOfEveryPair)
{
    const SpacingCase& c = GetParam();
    const auto pairs = FindAdjacentPairs(DecodeGlyph(ImageWithSlot(0, c.bytes), 0));
    EXPECT_EQ(pairs, c.pairs);
    EXPECT_EQ(DotsInPairs(pairs), DotsOf(c.marked));
}

// In CheckerBoard 0xAA lights rows 1, 3, 5 and 7 and 0x54 rows 2, 4 and 6, so neighbouring columns
// share no row. The final 0xAB is 0xAA with the mark added.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, SpacingRuleTest,
    testing::Values(
        SpacingCase{"NeighbouringColumnsInRowTwo", {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0x01}, {{2, 1}}, {{2, 1}, {2, 2}}},
        SpacingCase{
            "RunOfThreeInRowFour", {0, 0, 0, 0x10, 0x10, 0x10, 0, 0, 0x01}, {{4, 4}, {4, 5}}, {{4, 4}, {4, 5}, {4, 6}}},
        SpacingCase{"LastTwoColumns", {0, 0, 0, 0, 0, 0, 0, 0x80, 0x81}, {{1, 8}}, {{1, 8}, {1, 9}}},
        SpacingCase{"VerticalNeighbours", {0xFE, 0, 0xFE, 0, 0, 0, 0, 0, 0x01}, {}, {}},
        SpacingCase{"DiagonalNeighbours", {0x80, 0x40, 0x20, 0x40, 0x80, 0, 0, 0, 0x01}, {}, {}},
        SpacingCase{"CheckerBoard", {0xAA, 0x54, 0xAA, 0x54, 0xAA, 0x54, 0xAA, 0x54, 0xAB}, {}, {}},
        // Stray bits under the disabled dots next to the mark never pair.
        SpacingCase{"MarkRowNeverPairs", {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, {}, {}}),
    rm4::test::CaseName());
