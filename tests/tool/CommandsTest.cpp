// Option values, convert and sum.
#include "tool/Commands.h"
#include "tool/Checksums.h"
#include "tool/GlyphText.h"
#include "tool/HexRecords.h"
#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include "Fixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

namespace rm4 {
namespace {

// Calls the command functions directly, without starting the program, so that files, streams and
// exceptions can be examined one by one. Option values and format guesses come first, since
// convert and sum build on them. The convert tests then write a source file, run it through a
// fixture that captures both streams, and read the target back. Refused conversions surface as
// exceptions, and the tests check that they leave existing files alone. Last come the checksum
// functions against known values, followed by the sum command that prints them.
TEST(OptionValues, AcceptDecimalHexAndKilobytes)
{
    // K counts 1024 bytes in either case, so 64k is 65536, and $ and 0x both introduce hex: $800
    // is 2048.
    EXPECT_EQ(ParseSize("2048"), 2048u);
    EXPECT_EQ(ParseSize("2K"), 2048u);
    EXPECT_EQ(ParseSize("64k"), 65536u);
    EXPECT_EQ(ParseSize("$800"), 2048u);
    EXPECT_EQ(ParseSize("0x800"), 2048u);
    // Refused are a unit or a prefix without digits, anything left over after the number, a sign,
    // and a value too large for 64 bits.
    for (const char* bad : {"", "K", "2KB", "-1", "0x", "$", "12a", "99999999999999999999"})
        EXPECT_EQ(ParseSize(bad), std::nullopt) << bad;

    EXPECT_EQ(ParseByte("255"), 0xFF);
    EXPECT_EQ(ParseByte("$ff"), 0xFF);
    EXPECT_EQ(ParseByte("0x00"), 0x00);
    // 256 and $100 are the first values past a byte. FF fails for another reason: hex digits count
    // only after $ or 0x.
    for (const char* bad : {"256", "$100", "FF", "", "-1"})
        EXPECT_EQ(ParseByte(bad), std::nullopt) << bad;

    // The result is the byte offset, not the slot number. Slots are nine bytes long, so $2D is 45,
    // the start of slot 5, and $F3 is 243, the start of slot 27.
    EXPECT_EQ(ParseSlotOffset("$2D"), 45);
    EXPECT_EQ(ParseSlotOffset("0xF3"), 243);
    EXPECT_EQ(ParseSlotOffset("0"), 0);
    // $2E is 46 and falls inside slot 5. $FC and 252 are the same number, a multiple of nine but
    // one slot past the last, 27.
    for (const char* bad : {"$2E", "$FC", "252", "$100", "x"})
        EXPECT_EQ(ParseSlotOffset(bad), std::nullopt) << bad;
}

TEST(OptionValues, GuessFormatsFromTheFileEnding)
{
    // Letter case does not matter and an unknown ending counts as raw binary. Only the file's own
    // name is looked at, so dir.hex/font has no ending, and neither has .hex, whose dot starts the
    // name.
    const std::pair<const char*, FileFormat> cases[] = {
        {"font.bin", FileFormat::Bin},     {"font.hex", FileFormat::IntelHex}, {"FONT.IHX", FileFormat::IntelHex},
        {"a/b.s19", FileFormat::SRecord},  {"b.srec", FileFormat::SRecord},    {"b.mot", FileFormat::SRecord},
        {"font.txt", FileFormat::Text},    {"dump.rom", FileFormat::Bin},      {"noending", FileFormat::Bin},
        {"dir.hex/font", FileFormat::Bin}, {".hex", FileFormat::Bin},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(GuessFormat(path), format) << path;
}

class Convert : public testing::Test {
protected:
    // Both streams are emptied first, so after a call they hold the output of that call alone.
    // Exceptions from RunConvert pass through to the test.
    int run(const ConvertOptions& options)
    {
        out_.str({});
        err_.str({});
        return RunConvert(options, out_, err_);
    }
    test::TempDir dir_;
    std::ostringstream out_;
    std::ostringstream err_;
    TBuf image_ = test::RandomImage(11);
};

TEST_F(Convert, EveryFormatToEveryOtherKeepsEveryByte)
{
    const std::string source = dir_.writeBytes("source.bin", image_);
    const char* names[] = {"a.bin", "a.hex", "a.s19", "a.txt"};
    // The outer loop makes the source in one format and the inner loop converts it to all four,
    // its own included: 16 conversions in all.
    for (const char* from : names) {
        ASSERT_EQ(run({source, dir_.file(from)}), ExitOk);
        for (const char* to : names) {
            const std::string target = dir_.file(std::string("back-") + from + "-" + to);
            // The input format is left unset, to be guessed from the ending, while the output
            // format is given outright.
            ASSERT_EQ(run({dir_.file(from), target, std::nullopt, GuessFormat(to)}), ExitOk) << from << " " << to;
            EXPECT_EQ(LoadChipNamed(target, GuessFormat(to)).bytes,
                      std::vector<std::uint8_t>(image_.begin(), image_.end()))
                << from << " -> " << to;
        }
    }
    EXPECT_EQ(err_.str(), "");
}

TEST_F(Convert, PadsToTheChipSizeWithTheFillByte)
{
    ConvertOptions options{dir_.writeBytes("font.bin", image_), dir_.file("chip.bin")};
    // The image fills the first 256 bytes, which leaves 1792 to be padded.
    options.size = 2048;
    ASSERT_EQ(run(options), ExitOk);
    const std::vector<std::uint8_t> chip = dir_.readBytes("chip.bin");
    ASSERT_EQ(chip.size(), 2048u);
    EXPECT_TRUE(std::equal(image_.begin(), image_.end(), chip.begin()));
    EXPECT_TRUE(std::all_of(chip.begin() + 256, chip.end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(out_.str(), options.in + " (bin) -> " + options.out + " (bin), 2048 bytes padded with $FF\n");

    // The padded chip as Intel HEX with another fill; the chip file back again.
    options = {options.out, dir_.file("chip.hex")};
    // The assignment above has put size and fill back to their defaults, so both are set anew. The
    // input is now the 2048-byte chip, whose earlier $FF padding counts as data.
    options.size = 4096;
    options.fill = 0x00;
    ASSERT_EQ(run(options), ExitOk);
    const ChipContents hex = ReadIntelHex(dir_.read("chip.hex"));
    EXPECT_EQ(hex.size(), 4096u);
    // No gaps: the padding is written out as records, not left for the reader to fill in.
    EXPECT_EQ(hex.missing(0, 4096), 0u);
    // The two sides of the seam: the last byte taken from the chip file, then the first byte of
    // the new padding.
    EXPECT_EQ(hex.bytes[2047], 0xFF);
    EXPECT_EQ(hex.bytes[2048], 0x00);
}

TEST_F(Convert, CarriesEveryByteOfAChipAndCutsOnlyTheFillByte)
{
    std::vector<std::uint8_t> chip = test::RandomBytes(2048, 5);
    // The upper half is all fill, so 1024 is the smallest size the chip can be cut to without
    // losing data.
    std::fill(chip.begin() + 1024, chip.end(), 0xFF);
    // A random byte here could happen to be $FF, and then the cut to 1023 below would be allowed.
    // A fixed value rules that out and gives the message a known byte to name.
    chip[1023] = 0x42;
    const std::string hex = dir_.write("chip.hex", WriteIntelHex(chip));
    // Glyph text is left out because it holds only the 256-byte image, not a whole chip.
    for (const char* to : {"a.bin", "a.hex", "a.s19"}) {
        ASSERT_EQ(run({hex, dir_.file(to)}), ExitOk) << to;
        EXPECT_EQ(LoadChipNamed(dir_.file(to), GuessFormat(to)).bytes, chip) << to;
    }

    // Cut to a size asked for: only when what goes is all the fill byte.
    ConvertOptions cut{hex, dir_.file("half.bin")};
    cut.size = 1024;
    ASSERT_EQ(run(cut), ExitOk);
    EXPECT_EQ(dir_.readBytes("half.bin"), std::vector<std::uint8_t>(chip.begin(), chip.begin() + 1024));
    EXPECT_EQ(out_.str(), hex + " (ihex) -> " + cut.out + " (bin), 1024 bytes of 2048, the rest all $FF\n");

    cut.out = dir_.file("less.bin");
    // One byte too few: index 1023 is $03FF, where the $42 sits.
    cut.size = 1023;
    try {
        run(cut);
        FAIL() << "dropped a byte that is not the fill";
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(),
                  hex + ": cutting it to 1023 bytes would lose the byte $42 at $03FF (only $FF may be left out)");
    }
    // With this fill the byte at $03FF could go, but those from $0400 on are $FF and could not, so
    // every byte cut off has to match, not just the first.
    cut.fill = 0x42;
    EXPECT_THROW(run(cut), FileError) << "bytes $0400 and on are not that fill";
    EXPECT_FALSE(std::filesystem::exists(cut.out));
}

TEST_F(Convert, NotesBytesARecordFileLeavesOut)
{
    // One record of four bytes at address $0010. Its bytes add up to $BE, so the checksum is $42.
    // The other 252 bytes of the image take the fill.
    ConvertOptions options{dir_.write("part.hex", ":040010001122334442\n:00000001FF\n"), dir_.file("font.bin")};
    options.fill = 0x00;
    // Gaps in a record file are worth a note on stderr but are no failure, so the exit code stays
    // ExitOk.
    ASSERT_EQ(run(options), ExitOk);
    EXPECT_EQ(err_.str(),
              "rm4font: note: " + options.in + " gives 4 of the 256 bytes of the image; the others are $00\n");
    EXPECT_EQ(dir_.readBytes("font.bin")[0x10], 0x11);
}

TEST_F(Convert, AFailedConversionLeavesTheOldFileAlone)
{
    const std::string old = dir_.write("font.bin", "old contents");
    const std::string broken = dir_.write("broken.hex", ":0100000055AB\n:00000001FF\n");
    // The input has to be read and checked before the target is opened for writing; opened first,
    // it would already have been emptied.
    EXPECT_THROW(run({broken, old}), FileError);
    EXPECT_EQ(dir_.read("font.bin"), "old contents");

    // Glyph text holds the image alone: no padding.
    ConvertOptions toText{dir_.writeBytes("ok.bin", image_), old};
    toText.to = FileFormat::Text;
    toText.size = 2048;
    EXPECT_THROW(run(toText), FormatError);
    EXPECT_EQ(dir_.read("font.bin"), "old contents");

    // A name the system would cut at its NUL, reaching font.bin.
    const std::string cut = old + std::string("\0junk", 5);
    try {
        run({dir_.file("ok.bin"), cut});
        FAIL() << "saved under a name holding a NUL";
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(), old + "\\x00junk: Invalid filename");
    }
    EXPECT_EQ(dir_.read("font.bin"), "old contents");

    // An unwritable target is named with the core's message.
    const std::string locked = dir_.writeBytes("locked.bin", image_);
    ::chmod(locked.c_str(), 0444);
    // Root may write to a file whatever its mode says, so the refusal can be tested only as
    // another user.
    if (::geteuid() != 0) {
        try {
            run({dir_.file("ok.bin"), locked});
            FAIL() << "wrote a read-only file";
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), locked + ": Access denied");
        }
    }
}

TEST_F(Convert, RawBinaryIsReadWhole)
{
    // Longer than the image: all of it, as a chip dump.
    std::vector<std::uint8_t> dump(image_.begin(), image_.end());
    // $99 is not the fill byte, so the tail cannot be taken for padding and dropping it would
    // show.
    dump.resize(1024, 0x99);
    ASSERT_EQ(run({dir_.writeBytes("dump.bin", dump), dir_.file("chip.bin")}), ExitOk);
    EXPECT_EQ(dir_.readBytes("chip.bin"), dump);

    // Beyond the largest chip kept whole, and shorter than the image.
    dump.resize(MaxChipSize + 1);
    // One byte over 16 MiB, that is 16777217, the number the message must give. The limit itself
    // is still allowed.
    try {
        run({dir_.writeBytes("huge.bin", dump), dir_.file("x.bin")});
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(),
                  dir_.file("huge.bin")
                      + ": 16777217 bytes, more than the 16 MiB of the largest chip rm4font carries whole");
    }
    try {
        run({dir_.write("short.bin", "abc"), dir_.file("x.bin")});
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(), dir_.file("short.bin") + ": Read past end of file");
    }
}

TEST(Checksums, MatchTheUsualCheckValues)
{
    const std::string check = "123456789";
    const std::vector<std::uint8_t> bytes(check.begin(), check.end());
    // The published check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(Crc32(bytes), 0xCBF43926u);
    // The digits are $31 to $39: nine times $30 is 432, and 1 to 9 add 45, which gives 477 or
    // $01DD.
    EXPECT_EQ(ByteSum(bytes), 0x01DDu);
    EXPECT_EQ(Crc32({}), 0u);
    // The sum keeps 16 bits: 300 times 255 is 76500, which wraps to 10964.
    EXPECT_EQ(ByteSum(std::vector<std::uint8_t>(300, 0xFF)), (300 * 255) & 0xFFFF);
}

TEST(SumCommand, SaysExactlyWhatItSummed)
{
    test::TempDir dir;
    // The bytes 0 to 255 in order add up to 32640, which is $7F80.
    TBuf counting{};
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<std::uint8_t>(i);
    const std::string file = dir.writeBytes("count.bin", counting);
    std::vector<std::uint8_t> chip(counting.begin(), counting.end());
    // The 256 added bytes of $FF are worth $FF00, and $7F80 + $FF00 = $17E80 keeps $7E80 in 16
    // bits.
    chip.resize(512, 0xFF);
    const std::string chipFile = dir.writeBytes("chip.bin", chip);
    // CRC-32 of the bytes 0 to 255 is 29058C73.
    const std::string image = ": sum 7F80  crc32 29058C73  (image, 256 bytes)\n";
    const std::string chipSums = Concat(": sum 7E80  crc32 ", HexText(Crc32(chip), 8));

    struct Case {
        std::string file;
        std::optional<std::size_t> size;
        std::string out;
    };
    // A file of just the image gets one line, because image and whole file are the same bytes.
    // Once there is more, by padding or in the file itself, the image's line comes first and the
    // line for the full size second. Asking for 512 of a 512-byte file pads nothing, so the last
    // two cases read alike.
    const Case cases[] = {
        {file, std::nullopt, file + ": sum 7F80  crc32 29058C73  (whole file, 256 bytes)\n"},
        {file, 512, file + image + file + chipSums + "  (256 bytes padded with $FF to 512)\n"},
        {chipFile, std::nullopt, chipFile + image + chipFile + chipSums + "  (whole file, 512 bytes)\n"},
        {chipFile, 512, chipFile + image + chipFile + chipSums + "  (whole file, 512 bytes)\n"},
    };
    for (const Case& sum : cases) {
        std::ostringstream out;
        EXPECT_EQ(RunSum({sum.file, sum.size}, out), ExitOk);
        EXPECT_EQ(out.str(), sum.out);
    }
}

} // namespace
} // namespace rm4
