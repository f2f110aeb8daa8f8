/*
 * Checks the text dump of a 256-byte image: 32 rows with a two-digit hex offset and eight bytes,
 * then one empty string as the 33rd entry.
 */
#include "image/FontImage.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(HexDumpLines, ZeroImageGivesThirtyTwoLinesOfZerosAndAnEmptyLine)
{
    const std::vector<std::string> lines = rm4::HexDumpLines(rm4::TBuf{});
    ASSERT_EQ(lines.size(), 33u);
    for (std::size_t j = 0; j < 32; ++j) {
        // Four characters of offset and 8 * 3 for the bytes make 28, so the space after the last
        // byte counts.
        EXPECT_EQ(lines[j].size(), 28u) << j;
        EXPECT_EQ(lines[j].substr(4), "00 00 00 00 00 00 00 00 ") << j;
    }
    EXPECT_EQ(lines[0].substr(0, 4), "00: ");
    EXPECT_EQ(lines[31].substr(0, 4), "F8: ");
    EXPECT_EQ(lines[32], "");
}

TEST(HexDumpLines, EachLineShowsItsOffsetAndEightBytesInUpperCase)
{
    rm4::TBuf image{};
    std::iota(image.begin(), image.end(), std::uint8_t{0});
    const std::vector<std::string> lines = rm4::HexDumpLines(image);
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[0], "00: 00 01 02 03 04 05 06 07 ");
    EXPECT_EQ(lines[1], "08: 08 09 0A 0B 0C 0D 0E 0F ");
    // Row 20 starts at byte 20 * 8 = 160, which is A0.
    EXPECT_EQ(lines[20], "A0: A0 A1 A2 A3 A4 A5 A6 A7 ");
    EXPECT_EQ(lines[31], "F8: F8 F9 FA FB FC FD FE FF ");
}

} // namespace
