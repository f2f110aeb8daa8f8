// show, diff and dump: the text the terminal gets.
#include "tool/Commands.h"
#include "tool/Diff.h"
#include "tool/GlyphArt.h"
#include "tool/GlyphText.h"
#include "tool/SlotLabels.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include "Fixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rm4 {
namespace {

// Slot 1: dots on, a pair, a stray bit in column 4, the mark.
TBuf ArtImage()
{
    // A slot is nine bytes, one per column, with the top bit as row 1 and bit 0 as row 8. So 0x80
    // is column 1, row 1; 0x40 in columns 3 and 4 makes a pair in row 2; the extra bit 0 of 0x41
    // is the stray one; and the last byte, 0x01, is the mark.
    TBuf image = test::CleanImage();
    const std::array<std::uint8_t, 9> slot{0x80, 0x00, 0x40, 0x41, 0x00, 0x00, 0x00, 0x00, 0x01};
    std::copy(slot.begin(), slot.end(), image.begin() + 9);
    image[8] = 0x00; // slot 0 without its mark
    return image;
}

TEST(GlyphArt, DrawsEveryKindOfDotDistinctly)
{
    // The second argument is a byte offset, not a slot number: 9 is where slot 1 begins.
    const std::vector<std::string> ascii = GlyphRows(ArtImage(), 9, true);
    const std::vector<std::string> expected{"#........", "..XX.....", ".........", ".........",
                                            ".........", ".........", ".........", "---!----M"};
    EXPECT_EQ(ascii, expected);

    const std::vector<std::string> unicode = GlyphRows(ArtImage(), 9, false);
    EXPECT_EQ(unicode[0], "●········");
    EXPECT_EQ(unicode[1], "··××·····");
    EXPECT_EQ(unicode[7], "───!────◆");
    // Slot 0 lost its mark in ArtImage, so column 9 of row 8 shows the hollow sign instead of the
    // filled one.
    EXPECT_EQ(GlyphRows(ArtImage(), 0, false)[7], "────────◇");
    // The fourth argument puts a space between columns, as ShowSlot does under its column numbers.
    EXPECT_EQ(GlyphRows(ArtImage(), 9, true, true)[1], ". . X X . . . . .");
}

TEST(GlyphArt, ShowsAllSlotsFourAcrossWithinEightyColumns)
{
    const std::string text = ShowImage(ArtImage(), false);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "$00  U 7 | U 7      $09  T 5 | T 5      $12  Q 1 | Q 1      $1B  O 9 | O 9");
    std::getline(lines, line);
    EXPECT_EQ(line, "[00.000] --> 11.100 00.001              [00.010] --> 11.101 00.011");
    std::getline(lines, line);
    // The first row of four slots side by side; only slot 1 has a dot there.
    EXPECT_EQ(line, "·········           ●········           ·········           ·········");
    // The width is measured with DisplayWidth because the dots are multi-byte in UTF-8, so a byte
    // count would exceed the limit on lines that fit.
    while (std::getline(lines, line))
        EXPECT_LE(DisplayWidth(line), 80u) << line;
    for (int slot = 0; slot < SlotCount; ++slot)
        EXPECT_NE(text.find(SlotHeading(slot)), std::string::npos) << slot;
    // $C6 is 198, or 22 * 9: slot 22, whose Italian label holds a degree sign outside ASCII.
    EXPECT_NE(text.find("$C6  F \u00B0 | F !"), std::string::npos);
    EXPECT_NE(text.find(ArtLegend(false)), std::string::npos);
}

TEST(GlyphArt, ShowsOneSlotWithRowAndColumnNumbers)
{
    const std::string text = ShowSlot(ArtImage(), 1, true);
    // Compares all that precedes the legend. If the legend were absent, find would give npos and
    // the whole text would be compared.
    EXPECT_EQ(text.substr(0, text.find(ArtLegend(true))),
              "slot 1  $09  00.001  it T 5  us T 5\n"
              "\n"
              "   1 2 3 4 5 6 7 8 9\n"
              "1  # . . . . . . . .\n"
              "2  . . X X . . . . .\n"
              "3  . . . . . . . . .\n"
              "4  . . . . . . . . .\n"
              "5  . . . . . . . . .\n"
              "6  . . . . . . . . .\n"
              "7  . . . . . . . . .\n"
              "8  - - - ! - - - - M\n"
              "\n");
}

TEST(Diff, ListsTheSlotsAndTrailingBytesThatDiffer)
{
    const TBuf a = test::CleanImage();
    TBuf b = a;
    // Slot 5 starts at 45, so bytes 45 and 53 change: its first column and its mark column. Byte
    // 183 is column 4 of slot 20, and 255 is the last of the four tail bytes.
    b[std::size_t{9} * 5] = 0x80; // slot 5: top-left dot added
    b[9 * 5 + 8] = 0x00; // and its mark taken away
    b[9 * 20 + 3] = 0x01; // slot 20: a stray bit
    b[255] = 0x7E;

    const ImageDiff diff = DiffImages(a, b);
    EXPECT_EQ(diff.slots, (std::vector<int>{5, 20}));
    EXPECT_TRUE(diff.tail);
    EXPECT_TRUE(DiffImages(a, a).empty());

    const std::string text = FormatDiff("a.bin", a, "b.bin", b, true);
    EXPECT_NE(text.find("A: a.bin\nB: b.bin\n"), std::string::npos);
    // The mark counts as a dot here, hence 2 for one dot added and one mark removed. In the change
    // column, + is set only in B, - only in A, and a full stop means equal.
    EXPECT_NE(text.find("slot 5 ($2D, 00.101, it H ;, us H #): 2 dots differ\n"
                        "  A          B          change\n"
                        "  .........  #........  +........\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  --------M  --------_  ........-\n"), std::string::npos) << text;
    EXPECT_NE(text.find("slot 20 ($B4, 10.100, it S ', us S BELL): 1 dot differs\n"), std::string::npos);
    // Bit 0 of column 4 lies in row 8, so a stray bit also counts as a differing dot.
    EXPECT_NE(text.find("  --------M  ---!----M  ...+.....\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tail $FC-$FF: A 00 00 00 00, B 00 00 00 7E\n"), std::string::npos);
    // The tail is reported apart and does not raise the count of slots.
    EXPECT_NE(text.find("2 of 28 slots differ; the tail differs too\n"), std::string::npos);
    EXPECT_EQ(FormatDiff("a.bin", a, "a.bin", a, true), "");
}

TEST(Diff, ExitCodeSaysWhetherTheImagesDiffer)
{
    test::TempDir dir;
    TBuf other = test::CleanImage();
    other[0] = 0x80;
    const std::string a = dir.writeBytes("a.bin", test::CleanImage());
    const std::string b = dir.writeBytes("b.bin", other);
    std::ostringstream out;
    // Equal images must print nothing, which also leaves the shared stream empty for the next run.
    EXPECT_EQ(RunDiff(a, dir.writeBytes("same.bin", test::CleanImage()), false, out), ExitOk);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(RunDiff(a, b, false, out), ExitProblems);
    EXPECT_NE(out.str().find("1 of 28 slots differs\n"), std::string::npos);
    // An unreadable file leaves RunDiff as an exception, not as an exit code.
    EXPECT_THROW(RunDiff(a, dir.file("none.bin"), false, out), FileError);
}

TEST(Dump, PrintsTheEditorsHexDumpLines)
{
    test::TempDir dir;
    const TBuf image = test::RandomImage(3);
    std::ostringstream out;
    EXPECT_EQ(RunDump(dir.writeBytes("r.bin", image), out), ExitOk);
    std::string expected;
    // The expected text comes from HexDumpLines itself, so this pins the order, the line ends and
    // the absence of extra output, not the layout of a line.
    for (const std::string& line : HexDumpLines(image))
        expected += line + "\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(Show, ReadsAnyFormatAndNamesAFileItCannotRead)
{
    test::TempDir dir;
    const TBuf image = ArtImage();
    std::ostringstream fromBin;
    std::ostringstream fromText;
    std::ostringstream err;
    EXPECT_EQ(RunShow({dir.writeBytes("font.bin", image)}, fromBin, err), ExitOk);
    EXPECT_EQ(RunShow({dir.write("font.txt", WriteGlyphText(image))}, fromText, err), ExitOk);
    // Equal output shows that neither the file's name nor its format gets into the drawing.
    EXPECT_EQ(fromText.str(), fromBin.str());

    // A valid Intel HEX file: one data byte, 55, at address 0 with checksum AA, then the end
    // record. It parses, so the failure must come from the missing 255 bytes.
    const std::string partial = dir.write("part.hex", ":0100000055AA\n:00000001FF\n");
    try {
        RunShow({partial}, fromBin, err);
        // FAIL() returns from the test, so reaching this line cannot pass for the expected
        // exception.
        FAIL() << "a record file with one byte passed for an image";
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(), partial + ": the records give only 1 of the 256 bytes of the image");
    }
}

} // namespace
} // namespace rm4
