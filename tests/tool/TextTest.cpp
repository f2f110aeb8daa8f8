// The text helpers the formats share, at their edges: texts made only of
// blanks, bytes in either case, a last line without its line feed.
#include "tool/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace rm4 {
namespace {

TEST(Text, TrimsOnlyTheGivenCharactersAtTheGivenEnd)
{
    EXPECT_EQ(TrimStart(" \t x \t", " \t"), "x \t");
    EXPECT_EQ(TrimEnd(" \t x \t\r", " \t\r"), " \t x");
    EXPECT_EQ(TrimEnd("x\r ", " "), "x\r");
    for (const char* blank : {"", " ", " \t\r "}) {
        EXPECT_EQ(TrimStart(blank, " \t\r"), "") << '"' << blank << '"';
        EXPECT_EQ(TrimEnd(blank, " \t\r"), "") << '"' << blank << '"';
    }
}

TEST(Text, ReadsAndWritesHexadecimalBytes)
{
    EXPECT_EQ(ParseHexByte("00"), 0x00);
    EXPECT_EQ(ParseHexByte("fC"), 0xFC);
    EXPECT_EQ(ParseHexByte("FF"), 0xFF);
    for (const char* bad : {"", "F", "0FF", "G0", "0g", " 1", "-1"})
        EXPECT_EQ(ParseHexByte(bad), std::nullopt) << bad;

    EXPECT_EQ(HexText(0x2D, 2), "2D");
    EXPECT_EQ(HexText(0xFF, 4), "00FF");
    EXPECT_EQ(HexText(0x10000, 4), "10000");
}

TEST(Text, NumbersEveryLineAndKeepsALastOneWithoutLineFeed)
{
    for (const auto& [text, expected] : {
             std::pair<const char*, std::vector<std::string_view>>{"", {}},
             {"a\n", {"a"}},
             {"a\n\nb\r\n", {"a", "", "b\r"}},
             {"a\nb", {"a", "b"}},
         }) {
        TextLines lines(text);
        std::vector<std::string_view> seen;
        for (std::string_view line; lines.next(line);) {
            seen.push_back(line);
            EXPECT_EQ(lines.number(), static_cast<int>(seen.size())) << text;
        }
        EXPECT_EQ(seen, expected) << text;
    }
}

} // namespace
} // namespace rm4
