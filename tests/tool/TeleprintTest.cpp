/*
 * Checks how text becomes teleprinter codes and how the result is listed and drawn. EncodeText
 * gives a Transmission with two views of the text: the codes sent, shifts and line ends among
 * them, and the lines of glyphs printed. The tables of cases compare the codes, or the error for
 * text that cannot be sent; PrintedArt then draws the glyphs from a letters and a figures image.
 * The preview test takes its images from files, and PreparePreview has to run first because
 * WritePreview works on its result.
 */
#include "tool/Teleprint.h"
#include "tool/Commands.h"
#include "tool/ToolErrors.h"

#include "Fixtures.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rm4 {
namespace {

std::vector<int> Codes(const Transmission& sent)
{
    std::vector<int> codes;
    for (const SentCode& code : sent.codes)
        codes.push_back(code.code);
    return codes;
}

struct Sending {
    const char* name;
    std::string text;
    Variant variant;
    // The whole stream, with the 31 that opens every transmission; an empty text sends just that.
    std::vector<int> codes;
};

void PrintTo(const Sending& sending, std::ostream* os) { *os << sending.name; }

class TextToCodes : public testing::TestWithParam<Sending> {};

// A shift goes out right before a character that needs the other case: A1B sends 27 before the 1
// and 31 before the B. Space and new line belong to both cases, so "1 2" sends 27 once.
TEST_P(TextToCodes, SendsTheCodesWithShiftsWhereTheCaseChanges)
{
    EXPECT_EQ(Codes(EncodeText(GetParam().text, GetParam().variant)), GetParam().codes);
}

// LTRS 31, FIGS 27, SP 4, CR 8, LF 2; U 28, Q/1 29, K/( 30.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToCodes,
    testing::Values(Sending{"Empty", "", Variant::Italian, {31}},
                    Sending{"Letters", "HELLO", Variant::Italian, {31, 5, 16, 9, 9, 3}},
                    Sending{"SmallLettersAsCapitals", "quick", Variant::Italian, {31, 29, 28, 12, 14, 30}},
                    Sending{"SmallLettersAToZ", "az", Variant::Italian, {31, 24, 17}},
                    Sending{"FiguresAndBack", "A1B", Variant::Italian, {31, 24, 27, 29, 31, 19}},
                    Sending{"SpaceKeepsTheCase", "1 2", Variant::Italian, {31, 27, 29, 4, 25}},
                    Sending{"NewLineIsCrLf", "A\nB", Variant::Italian, {31, 24, 8, 2, 19}},
                    Sending{"CrLfInTheTextIsOneNewLine", "A\r\n1", Variant::Italian, {31, 24, 8, 2, 27, 29}},
                    Sending{"NewLineKeepsTheCase", "1\n2", Variant::Italian, {31, 27, 29, 8, 2, 25}},
                    Sending{"ItalianSigns", "+%\u00B0;'", Variant::Italian, {31, 27, 17, 11, 22, 5, 20}},
                    Sending{"UsSigns", "$#&\"!'", Variant::Us, {31, 27, 18, 5, 11, 17, 22, 26}},
                    Sending{"SharedSigns", "(7)", Variant::Us, {31, 27, 30, 28, 9}}),
    rm4::test::CaseName());

TEST(TextToCodes, NamesEachCodeAndPrintsTheGlyphsOfItsSlot)
{
    const Transmission sent = EncodeText("K7\nQ", Variant::Italian);
    const std::vector<SentCode> codes{{31, "LTRS"}, {30, "K"}, {27, "FIGS"}, {28, "7"},
                                      {8, "CR"},    {2, "LF"}, {31, "LTRS"}, {29, "Q"}};
    EXPECT_EQ(sent.codes, codes);
    // Shifts, CR and LF print nothing and are absent here; the new line starts a second list. The
    // numbers are slots, not codes: K is code 30 in slot 8, and 7 is code 28 in slot 0.
    const std::vector<std::vector<PrintedGlyph>> lines{{{8, Shift::Letters}, {0, Shift::Figures}},
                                                       {{2, Shift::Letters}}};
    EXPECT_EQ(sent.lines, lines);
    // The first two lines take 23 and 20 characters. The bits stand highest first, with a dot
    // after the second: 30 is 11110, shown as 11.110.
    EXPECT_EQ(CodeListing(sent).substr(0, 43), "   1  11.111  31  LTRS\n   2  11.110  30  K\n");
}

// The codes' meanings joined by spaces, "/" where a CR LF is sent.
std::string Sent(const Transmission& sent)
{
    std::string shown;
    for (const SentCode& code : sent.codes) {
        if (code.meaning == "LF")
            continue;
        shown += shown.empty() ? "" : " ";
        shown += code.meaning == "CR" ? "/" : code.meaning;
    }
    return shown;
}

struct Wrapping {
    const char* name;
    std::string text;
    // Counts characters, not codes: a shift takes no column, so FIGS 1 2 fits a width of 2.
    int width;
    std::string sent;
};

std::string Repeated(const std::string& part, int times)
{
    std::string whole;
    for (int i = 0; i < times; ++i)
        whole += part;
    return whole;
}

void PrintTo(const Wrapping& wrapping, std::ostream* os) { *os << wrapping.name; }

class LineWidth : public testing::TestWithParam<Wrapping> {};

// With "AB CD", width 4 has room for AB and the space but not for CD, which moves down whole. At
// width 2 the space would be the third character, so CR LF takes its place. A word longer than the
// width is cut.
TEST_P(LineWidth, SendsCrLfWhereALineIsFull)
{
    EXPECT_EQ(Sent(EncodeText(GetParam().text, Variant::Italian, GetParam().width)), GetParam().sent);
}

// In NewLineStartsTheCountAgain the line is already full when the new line comes, yet one CR LF is
// sent, not two. The last case writes 69 out, so a change of DefaultLineWidth has to be made here
// as well.
INSTANTIATE_TEST_SUITE_P(Texts, LineWidth,
                         testing::Values(Wrapping{"FitsExactly", "AB CD", 5, "LTRS A B SP C D"},
                                         Wrapping{"WordGoesToTheNextLine", "AB CD", 4, "LTRS A B SP / C D"},
                                         Wrapping{"SpaceAtTheLineEndIsTheCrLf", "AB CD", 2, "LTRS A B / C D"},
                                         Wrapping{"LongWordIsCut", "ABCDE F", 2, "LTRS A B / C D / E SP / F"},
                                         Wrapping{"NewLineStartsTheCountAgain", "ABC\nDE", 3, "LTRS A B C / D E"},
                                         Wrapping{"CaseKeptOverTheWrap", "A 12", 2, "LTRS A SP / FIGS 1 2"},
                                         Wrapping{"OneColumn", "AB", 1, "LTRS A / B"},
                                         Wrapping{"DefaultIsSixtyNine", std::string(70, 'E'), DefaultLineWidth,
                                                  "LTRS" + Repeated(" E", 69) + " / E"}),
                         rm4::test::CaseName());

TEST(LineWidth, OutsideOneToTheMaximumIsRefused)
{
    for (const int width : {0, -1, MaxLineWidth + 1})
        EXPECT_THROW(EncodeText("A", Variant::Italian, width), FormatError) << width;
    EXPECT_NO_THROW(EncodeText("A", Variant::Italian, MaxLineWidth));
}

struct Unsendable {
    const char* name;
    std::string text;
    Variant variant;
    const char* message;
};

void PrintTo(const Unsendable& text, std::ostream* os) { *os << text.name; }

class UnsendableText : public testing::TestWithParam<Unsendable> {};

TEST_P(UnsendableText, NamesTheCharacterAndItsPosition)
{
    try {
        EncodeText(GetParam().text, GetParam().variant);
        FAIL() << "sent " << GetParam().text;
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// A broken sequence is reported where it begins. Worked out, ED B0 80 would be the surrogate
// U+DC00, F4 90 80 80 is U+110000, one past the last code point, and E0 81 81 is the letter A in
// three bytes instead of one. E2 82 lacks its third byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnsendableText,
    testing::Values(
        Unsendable{"ItalianHasNoDollar", "AB$", Variant::Italian,
                   "cannot send '$' (character 3): the Italian code has no such character"},
        Unsendable{"UsHasNoDegree", "\u00B0", Variant::Us,
                   "cannot send '\u00B0' (character 1): the US code has no such character"},
        Unsendable{"Accent", "Caf\u00E9!", Variant::Italian,
                   "cannot send '\u00E9' (character 4): the Italian code has no such character"},
        Unsendable{"Tab", "A\tB", Variant::Italian,
                   "cannot send U+0009 (character 2): the Italian code has no such character"},
        Unsendable{"ItalianHasNoHash", "A#", Variant::Italian,
                   "cannot send '#' (character 2): the Italian code has no such character"},
        Unsendable{"NotUtf8", "AB\xFF", Variant::Italian, "the text is not valid UTF-8 at character 3"},
        Unsendable{"Surrogate", "A\xED\xB0\x80", Variant::Italian, "the text is not valid UTF-8 at character 2"},
        Unsendable{"AboveUnicode", "\xF4\x90\x80\x80", Variant::Italian, "the text is not valid UTF-8 at character 1"},
        Unsendable{"Overlong", "\xE0\x81\x81", Variant::Us, "the text is not valid UTF-8 at character 1"},
        Unsendable{"CutShort", "A\xE2\x82", Variant::Us, "the text is not valid UTF-8 at character 2"}),
    rm4::test::CaseName());

TEST(PrintedArt, DrawsLettersAndFiguresFromTheirOwnImages)
{
    TBuf letters{};
    TBuf figures{};
    // Nine bytes make a slot, one for each column, with row 1 in the top bit: 0xFE sets rows 1 to
    // 7. Each image holds a single glyph, so drawing from the wrong one would lose its dots.
    letters[std::size_t{24} * 9] = 0xFE; // A: bar in column 1
    figures[2 * 9 + 8] = 0x80; // 1 (code 29, slot 2): top dot of column 9
    // Rows end at their last dot, so rows 2 to 7 come out as a lone # without trailing spaces.
    const std::string art = PrintedArt(EncodeText("A1", Variant::Italian), letters, figures, true);
    // Nine columns of A, two blank, nine columns of 1.
    EXPECT_EQ(art, std::string("#") + std::string(8 + 2 + 8, ' ') + "#\n#\n#\n#\n#\n#\n#\n");
}

TEST(PrintedArt, WrapsLongLinesAndStartsEachTextLineAnew)
{
    TBuf image{};
    for (int slot = 0; slot < SlotCount; ++slot)
        image[static_cast<std::size_t>(slot) * 9] = 0x80;
    const std::string art = PrintedArt(EncodeText("ABC\nD", Variant::Italian), image, image, true, 2);
    // A B / C / D: three blocks of seven rows, a blank line between blocks.
    const std::string emptyRows(6, '\n');
    // A has its dot in column 1 and B in column 12, after nine columns and two blank ones. Rows 2
    // to 7 have no dots and shrink to bare newlines.
    EXPECT_EQ(art,
              std::string("#") + std::string(10, ' ') + "#\n" + emptyRows + "\n#\n" + emptyRows + "\n#\n" + emptyRows);
}

TEST(PreviewCommand, NotesWhenOneImageServesBothCases)
{
    test::TempDir dir;
    PreviewOptions options{dir.writeBytes("font.bin", test::CleanImage())};
    options.text = "A1";
    std::ostringstream out;
    WritePreview(PreparePreview(options), options, false, out);
    EXPECT_NE(out.str().find("Note: no --figures image given; " + options.file + " serves both cases.\n"),
              std::string::npos);

    // The second image has the same bytes as the first: the note depends on whether figures is
    // set, not on what the images hold.
    options.figures = dir.writeBytes("figs.bin", test::CleanImage());
    std::ostringstream withFigures;
    WritePreview(PreparePreview(options), options, false, withFigures);
    EXPECT_EQ(withFigures.str().find("Note"), std::string::npos);

    // No file was written under this name, and PreparePreview itself must throw, before
    // WritePreview puts out anything.
    options.figures = dir.file("nofigs.bin");
    EXPECT_THROW(PreparePreview(options), FileError);
}

} // namespace
} // namespace rm4
