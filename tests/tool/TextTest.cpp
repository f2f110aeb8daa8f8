// The text helpers the formats share, at their edges: texts made only of
// blanks, bytes in either case, a last line without its line feed, and
// every kind of byte that must not reach a terminal as it is.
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

TEST(Text, SafeTextEscapesControlsInvalidUtf8AndFormatCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"F \u00B0 \u25CF \U0001F600", "F \u00B0 \u25CF \U0001F600"}, // 2, 3 and 4 bytes
        {"\x1b]2;PWNED\x07", "\\x1B]2;PWNED\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\rb\nc\td\x7f", R"(a\x0Db\x0Ac\x09d\x7F)"},
        {"\u0085\u009B\u00A0", "\\xC2\\x85\\xC2\\x9B\u00A0"}, // C1 controls; no-break space is text
        {"\x80x\xbf", "\\x80x\\xBF"}, // stray continuation bytes
        {"\xc3", "\\xC3"}, // cut short at the end
        {"\xe2\x82x", "\\xE2\\x82x"}, // cut short before a character
        {"\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf", R"(\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF)"}, // overlong
        {"\xed\xa0\x80\xed\x9f\xbf", "\\xED\\xA0\\x80\ud7ff"}, // a surrogate, then U+D7FF
        {"\xf4\x8f\xbf\xbf\xf4\x90\x80\x80\xf5", "\U0010FFFF\\xF4\\x90\\x80\\x80\\xF5"}, // around U+10FFFF
        // Bidirectional controls and separators, which reorder or break what
        // a terminal or a title shows; their neighbours stay.
        {"a\u202Eb\u202Dc\u202Ad", R"(a\u202Eb\u202Dc\u202Ad)"},
        {"\u2066\u2069\u2065\u206A", "\\u2066\\u2069\u2065\u206A"},
        {"\u200E\u200F\u200D\u061C\u061B", "\\u200E\\u200F\u200D\\u061C\u061B"},
        {"x\u2028y\u2029z", R"(x\u2028y\u2029z)"},
    };
    for (const auto& [text, safe] : cases) {
        EXPECT_EQ(SafeText(text), safe) << safe;
        EXPECT_EQ(SafeText(safe), safe) << "escaped twice";
    }
}

} // namespace
} // namespace rm4
