/*
 * Checks the text drawing of a font image in both directions, for the whole image and for the
 * block of a single slot. Images go out as text and must come back byte for byte; texts damaged in
 * one place must be refused. The two readers refuse in different ways: ReadGlyphText throws a
 * FormatError that carries the line at fault, while ReadGlyphBlock returns std::nullopt. The
 * parameterized tests feed one table row at a time through a fixture that holds no state of its
 * own.
 */
#include "tool/GlyphText.h"
#include "tool/ToolErrors.h"

#include "Fixtures.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rm4 {
namespace {

// The round trip must also hold for odd images: TBuf{} has no end mark in any slot, the 0xFF image
// sets bit 0 in every column, and random ones mix both. The text may therefore not tidy up any
// bit.
TEST(GlyphText, GivesBackEveryByteOfAnyImage)
{
    std::vector<TBuf> images{TBuf{}, test::CleanImage()};
    TBuf full;
    full.fill(0xFF);
    images.push_back(full);
    // Fixed seeds make a failure repeatable with the same standard library; the distribution
    // inside RandomImage may map the engine's numbers differently in another.
    for (unsigned seed = 1; seed <= 20; ++seed)
        images.push_back(test::RandomImage(seed));
    for (const TBuf& image : images)
        EXPECT_EQ(ReadGlyphText(WriteGlyphText(image)), image);
}

TEST(GlyphText, DrawsEachBitWithItsOwnSymbol)
{
    // Each byte is a column: bits 7 to 1 are rows 1 to 7 from the top, bit 0 is row 8. So 0x80
    // draws '#' in row 1, 0x01 in column 3 draws '!' in row 8, and 0x03 in column 9 draws '#' in
    // row 7 above the 'M'.
    TBuf image{};
    // Slot 1: top-left dot, a stray bit 0 in column 3, row 7 of column 9, the mark.
    const std::array<std::uint8_t, 9> slot{0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
    std::copy(slot.begin(), slot.end(), image.begin() + 9);
    // Byte 252 ($FC) is the first one after 28 slots of 9 bytes, so it can show up only in the
    // tail line.
    image[252] = 0xAB;
    const std::string text = WriteGlyphText(image);
    EXPECT_NE(text.find("slot $09  00.001  it T 5  us T 5\n"
                        "    #........\n"
                        "    .........\n"
                        "    .........\n"
                        "    .........\n"
                        "    .........\n"
                        "    .........\n"
                        "    ........#\n"
                        "    --!-----M\n"),
              std::string::npos)
        << text;
    // Slot $00 is still all zero, without even its end mark, and gets the longer header with
    // brackets and an arrow; slot $09 has its mark and gets the short one.
    EXPECT_NE(text.find("slot $00  [00.000] --> 11.100  it U 7  us U 7\n"), std::string::npos);
    EXPECT_NE(text.find("\ntail $FC: AB 00 00 00\n"), std::string::npos);
}

TEST(GlyphText, TakesSlotsInAnyOrderWithCommentsAndLooseBlanks)
{
    // Random content makes the slots differ, so a slot read into the wrong place would break the
    // comparison.
    const TBuf image = test::RandomImage(7);
    const std::string text = WriteGlyphText(image);
    // Move the tail line to the front and indent it; add a comment between blocks.
    const std::size_t tail = text.find("tail");
    const std::string reordered = "# moved\n\t" + text.substr(tail) + "\n# more\n" + text.substr(0, tail);
    EXPECT_EQ(ReadGlyphText(reordered), image);
}

// The address is the byte offset of the slot, not its index, and a whole slot must fit behind it,
// since copy_n checks no bounds.
GlyphBytes SlotBytes(const TBuf& image, int addr)
{
    GlyphBytes bytes{};
    std::copy_n(image.begin() + addr, SlotSize, bytes.begin());
    return bytes;
}

TEST(GlyphBlock, IsTheSlotsBlockOfTheWholeTextAndReadsBackToEveryBit)
{
    const TBuf image = test::RandomImage(11);
    const std::string text = WriteGlyphText(image);
    for (int addr = 0; addr <= LastSlotAddr; addr += SlotSize) {
        const std::string block = WriteGlyphBlock(addr, SlotBytes(image, addr));
        // The line feeds around the block force a match on whole lines, so the two writers cannot
        // differ in header or indentation.
        EXPECT_NE(text.find("\n" + block + "\n"), std::string::npos) << block;
        EXPECT_EQ(ReadGlyphBlock(block), SlotBytes(image, addr)) << block;
    }
}

// Slot $2D of the sample font as it comes out of a .txt file, a mail or a
// hand-typed note.
constexpr GlyphBytes HGlyph{0xFE, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0xFF};

struct BlockCase {
    const char* name;
    const char* text;
    // What ReadGlyphBlock must return; std::nullopt marks a text it must refuse.
    std::optional<GlyphBytes> bytes;
};

// GoogleTest finds this through the namespace of BlockCase, so it has to stay beside the struct.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class GlyphBlockReading : public testing::TestWithParam<BlockCase> {};

TEST_P(GlyphBlockReading, TakesOneBlockInAnyLayoutAndNothingElse)
{
    EXPECT_EQ(ReadGlyphBlock(GetParam().text), GetParam().bytes);
}

// The H is 0xFE in column 1 (rows 1 to 7), 0x10 in columns 3, 5 and 7 (row 4) and 0xFF in column 9
// (rows 1 to 7 and the mark). A '!' in row 8 adds bit 0, turning 0xFE into 0xFF and 0x10 into
// 0x11. A header may be absent or name another slot, because the result is only the nine bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, GlyphBlockReading,
    testing::Values(
        BlockCase{"AsWritten",
                  "slot $2D  00.101  it H ;  us H #\n    #.......#\n    #.......#\n    #.......#\n    #.#.#.#.#\n"
                  "    #.......#\n    #.......#\n    #.......#\n    --------M\n",
                  HGlyph},
        BlockCase{"WithoutHeaderOrIndentation",
                  "#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n--------M", HGlyph},
        BlockCase{"HeaderOfAnotherSlotTabsCrLfAndBlankLines",
                  "\r\n\n\tslot $00\r\n\t#.......#\r\n\t#.......#\r\n\t#.......#\r\n\t#.#.#.#.#  \r\n"
                  "\t#.......#\r\n\t#.......#\r\n\t#.......#\r\n\t--------M\r\n\r\n",
                  HGlyph},
        BlockCase{"StrayBitsOfDisabledDots",
                  "#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n!!!!!!!!M",
                  GlyphBytes{0xFF, 0x01, 0x11, 0x01, 0x11, 0x01, 0x11, 0x01, 0xFF}},
        BlockCase{"SevenRows", "#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n--------M",
                  std::nullopt},
        BlockCase{"NoRow8", "#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n",
                  std::nullopt},
        BlockCase{"NineRows",
                  "#.......#\n#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n--------M",
                  std::nullopt},
        BlockCase{"TwoBlocks",
                  "#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n--------M\n"
                  "slot $36\n#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n--------M",
                  std::nullopt},
        BlockCase{"InkInTheMarkRow",
                  "#.......#\n#.......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n#.......M",
                  std::nullopt},
        BlockCase{"ShortRow", "#.......#\n#......#\n#.......#\n#.#.#.#.#\n#.......#\n#.......#\n#.......#\n--------M",
                  std::nullopt},
        BlockCase{"HeaderOnly", "slot $2D  00.101  it H ;  us H #\n", std::nullopt},
        BlockCase{"Empty", "", std::nullopt},
        BlockCase{"Prose", "Dear restorer,\nplease find the glyph below.\n", std::nullopt}),
    rm4::test::CaseName());

struct BadText {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*make)(const std::string& text);
    int line; // 0: the line after the last; -1: the last line
    const char* message;
};

void PrintTo(const BadText& text, std::ostream* os) { *os << text.name; }

// Changes the first occurrence only. The searched text must occur: otherwise find gives npos and
// replace throws std::out_of_range, which fails the case instead of testing an undamaged text.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class GlyphTextFaults : public testing::TestWithParam<BadText> {};

TEST_P(GlyphTextFaults, NamesTheLineAtFault)
{
    const BadText& fault = GetParam();
    // Slot $00 starts on line 5 of the written text, its rows on lines 6 to 13.
    const std::string text = fault.make(WriteGlyphText(test::CleanImage()));
    try {
        ReadGlyphText(text);
        FAIL() << "accepted";
    } catch (const FormatError& error) {
        const int line = fault.line > 0 ? fault.line : LineCount(text) + 1 + fault.line;
        EXPECT_EQ(error.line(), line) << error.what();
        EXPECT_NE(std::string(error.what()).find(fault.message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GlyphTextFaults,
    testing::Values(
        BadText{"StrayWords", [](const std::string& t) { return Replace(t, "slot $00", "glyph $00"); }, 5,
                "expected a 'slot $XX'"},
        BadText{"NotASlotStart", [](const std::string& t) { return Replace(t, "slot $00", "slot $0A"); }, 5,
                "not the start of a slot"},
        BadText{"NoOffset", [](const std::string& t) { return Replace(t, "slot $00", "slot 0"); }, 5, "'slot $XX'"},
        BadText{"SlotTwice", [](const std::string& t) { return Replace(t, "slot $09", "slot $00"); }, 15,
                "slot $00 given twice"},
        BadText{"ShortRow", [](const std::string& t) { return Replace(t, "    .........\n", "    ........\n"); }, 6,
                "must have 9 dots"},
        BadText{"UnknownSymbol", [](const std::string& t) { return Replace(t, "    .........\n", "    ....o....\n"); },
                6, "'o' cannot stand in row 1, column 5"},
        BadText{"InkInTheMarkRow",
                [](const std::string& t) { return Replace(t, "    --------M\n", "    --#-----M\n"); }, 13,
                "'#' cannot stand in row 8, column 3"},
        BadText{"MarkInsideTheGlyph",
                [](const std::string& t) { return Replace(t, "    .........\n", "    ........M\n"); }, 6,
                "'M' cannot stand in row 1, column 9"},
        BadText{"MissingSlot", [](const std::string& t) { return t.substr(0, t.find("slot $09")); }, 0,
                "slot $09 is missing"},
        BadText{"LastSlotMissing",
                [](const std::string& t) { return t.substr(0, t.find("slot $F3")) + t.substr(t.find("tail")); }, 0,
                "slot $F3 is missing"},
        BadText{"CutInsideABlock", [](const std::string& t) { return t.substr(0, t.find("    --------M")); }, 0,
                "ends after 7 of 8 rows"},
        BadText{"NoTail", [](const std::string& t) { return t.substr(0, t.find("tail")); }, 0, "tail line is missing"},
        BadText{"BadTailByte", [](const std::string& t) { return Replace(t, "00 00 00 00", "00 0G 00 00"); }, -1,
                "'0G' is not a byte"},
        BadText{"ShortTail", [](const std::string& t) { return Replace(t, "00 00 00 00", "00 00 00"); }, -1,
                "4 bytes"}),
    rm4::test::CaseName());

} // namespace
} // namespace rm4
