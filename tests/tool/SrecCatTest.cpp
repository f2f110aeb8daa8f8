// Our Intel HEX and S-record files against SRecord's srec_cat, an
// independent implementation that EPROM people use.
#include "tool/Checksums.h"
#include "tool/HexRecords.h"
#include "tool/ToolErrors.h"

#include "Fixtures.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <random>

namespace rm4 {
namespace {

using test::RandomBytes;

// Exit status 0 means only that srec_cat could be started; what it prints is dropped.
bool HaveSrecCat() { return test::RunProgram({"srec_cat", "-VERSion"}, {.out = "/dev/null", .err = "/dev/null"}) == 0; }

// Gives srec_cat's exit status. Its error text goes to /dev/null, so a failed call shows as a
// nonzero status only.
int SrecCat(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "srec_cat");
    return test::RunProgram(std::move(arguments), {.err = "/dev/null"});
}

// Our name for the format, srec_cat's, and a reader and writer of ours.
struct Format {
    const char* name;
    const char* srecCatName;
    std::string (*write)(std::span<const std::uint8_t>);
    ChipContents (*read)(std::string_view);
};

// GoogleTest finds this by argument type and prints the name in place of the struct's raw bytes.
void PrintTo(const Format& format, std::ostream* os) { *os << format.name; }

const Format Formats[] = {
    {"intel", "-intel", [](std::span<const std::uint8_t> b) { return WriteIntelHex(b); }, ReadIntelHex},
    {"motorola", "-motorola", [](std::span<const std::uint8_t> b) { return WriteSRecord(b, false); }, ReadSRecord},
    {"motorola-s5", "-motorola", [](std::span<const std::uint8_t> b) { return WriteSRecord(b, true); }, ReadSRecord},
};

class SrecCatInterop : public testing::TestWithParam<Format> {
protected:
    // A skip in SetUp keeps the test body from running, so a machine without srec_cat reports
    // skipped tests, not failures.
    void SetUp() override
    {
        if (!HaveSrecCat())
            GTEST_SKIP() << "srec_cat (package srecord) is not installed";
    }
    test::TempDir dir_;
};

TEST_P(SrecCatInterop, SrecCatReadsOurFilesBackToTheSameBytes)
{
    const Format& format = GetParam();
    for (const std::size_t size : {std::size_t{256}, std::size_t{2048}}) {
        const std::vector<std::uint8_t> bytes = RandomBytes(size, static_cast<unsigned>(size));
        const std::string ours = dir_.write("ours.rec", format.write(bytes));
        ASSERT_EQ(SrecCat({ours, format.srecCatName, "-o", dir_.file("back.bin"), "-binary"}), 0);
        EXPECT_EQ(dir_.readBytes("back.bin"), bytes) << size;
    }
}

TEST_P(SrecCatInterop, WeReadSrecCatsFilesToTheSameBytes)
{
    const Format& format = GetParam();
    for (const std::size_t size : {std::size_t{256}, std::size_t{2048}}) {
        const std::vector<std::uint8_t> bytes = RandomBytes(size, static_cast<unsigned>(size) + 1);
        const std::string bin = dir_.writeBytes("image.bin", bytes);
        ASSERT_EQ(SrecCat({bin, "-binary", "-o", dir_.file("theirs.rec"), format.srecCatName}), 0);
        const ChipContents data = format.read(dir_.read("theirs.rec"));
        EXPECT_EQ(data.bytes, bytes) << size;
        // Checked apart from the bytes: a gap counted by ChipContents must not pass because the
        // byte in its place happens to match.
        EXPECT_EQ(data.missing(0, size), 0u);
    }
}

// S-records whose addresses have more bytes than a chip of 64K needs, as
// srec_cat writes them when asked: S2 (3 bytes) and S3 (4 bytes).
struct AddressLength {
    const char* name;
    const char* bytes; // srec_cat's -address-length
    const char* record; // the start of its data records
};

void PrintTo(const AddressLength& length, std::ostream* os) { *os << length.name; }

class SrecCatAddressLengths : public testing::TestWithParam<AddressLength> {
protected:
    void SetUp() override
    {
        if (!HaveSrecCat())
            GTEST_SKIP() << "srec_cat (package srecord) is not installed";
    }
    test::TempDir dir_;
};

TEST_P(SrecCatAddressLengths, WeReadSrecCatsLongerAddressesToTheSameBytes)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(2048, 5);
    const std::string bin = dir_.writeBytes("image.bin", bytes);
    ASSERT_EQ(SrecCat({bin, "-binary", "-o", dir_.file("theirs.rec"), "-motorola",
                       std::string("-address-length=") + GetParam().bytes}),
              0);
    const std::string text = dir_.read("theirs.rec");
    // Makes sure that srec_cat obeyed -address-length; with S1 records the rest could pass without
    // trying a longer address. The newline in front ties the match to the start of a line.
    ASSERT_NE(text.find(std::string("\n") + GetParam().record), std::string::npos) << text.substr(0, 200);
    const ChipContents data = ReadSRecord(text);
    EXPECT_EQ(data.bytes, bytes);
    EXPECT_EQ(data.missing(0, bytes.size()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Records, SrecCatAddressLengths,
                         testing::Values(AddressLength{"S2", "3", "S2"}, AddressLength{"S3", "4", "S3"}),
                         rm4::test::CaseName());

// srec_cat's file with one thing broken on its third line.
struct Damage {
    const char* name;
    std::string (*apply)(const std::string& line);
    const char* message;
};

// Each message need only occur within the error's text. Halving rounds down: of 75 characters 37
// stay, fewer than the record's own byte count promises.
const Damage Damages[] = {
    {"checksum",
     [](const std::string& line) {
         // The last digit belongs to the checksum in both formats. A 0 becomes 1 and anything else
         // 0, so the line still ends in a hex digit but always differs: a final 3A turns into 30,
         // a final 30 into 31.
         std::string broken = line;
         char& last = broken.back();
         last = last == '0' ? '1' : '0';
         return broken;
     },
     "checksum is"},
    {"truncated", [](const std::string& line) { return line.substr(0, line.size() / 2); }, "cut short"},
};

TEST_P(SrecCatInterop, RejectsADamagedRecordWithItsLineNumber)
{
    const Format& format = GetParam();
    const std::string bin = dir_.writeBytes("image.bin", RandomBytes(256, 9));
    ASSERT_EQ(SrecCat({bin, "-binary", "-o", dir_.file("theirs.rec"), format.srecCatName}), 0);
    const std::string text = dir_.read("theirs.rec");
    for (const Damage& damage : Damages) {
        // Lines 1 and 2 stay; line 3 is a data record in both formats.
        std::size_t start = 0;
        // Each pass moves start past one newline: with lines of two characters it goes 0, 3, 6.
        // The file must have three lines, since a failed find gives npos, and npos + 1 is 0.
        for (int i = 0; i < 2; ++i)
            start = text.find('\n', start) + 1;
        // This is the newline's own position, so the last substr keeps it and the later records
        // stay on their old lines.
        const std::size_t end = text.find('\n', start);
        const std::string broken
            = text.substr(0, start) + damage.apply(text.substr(start, end - start)) + text.substr(end);
        try {
            format.read(broken);
            // Not FAIL, which would return from the test and leave the next kind of damage
            // untried.
            ADD_FAILURE() << damage.name << " accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.line(), 3) << damage.name;
            EXPECT_NE(std::string(error.what()).find(damage.message), std::string::npos) << error.what();
        }
    }
}

// The value a filter of srec_cat puts after the chip, big-endian.
std::uint32_t SrecCatValue(const test::TempDir& dir, const std::string& bin, std::size_t chip,
                           const std::vector<std::string>& filter, int bytes)
{
    const std::string end = std::to_string(chip);
    // The fill gives 0xFF to the addresses that the image leaves free: 256 bytes in a chip of 2048
    // leave 256 to 2047.
    std::vector<std::string> arguments{bin, "-binary", "-fill", "0xFF", "0", end};
    arguments.insert(arguments.end(), filter.begin(), filter.end());
    // The crop keeps just the value, and the offset moves it down to address 0, or the binary file
    // would start with a gap as long as the chip. For chip 256 and 4 bytes, addresses 256 to 259
    // become 0 to 3.
    arguments.insert(arguments.end(),
                     {"-crop", end, std::to_string(chip + static_cast<std::size_t>(bytes)), "-offset", "-" + end, "-o",
                      dir.file("value.bin"), "-binary"});
    // Nothing is asserted here; a failed run reaches the caller's comparison as this conspicuous
    // value.
    if (SrecCat(std::move(arguments)) != 0)
        return 0xDEADBEEF;
    std::uint32_t value = 0;
    for (std::uint8_t byte : dir.readBytes("value.bin"))
        value = value << 8 | byte;
    return value;
}

TEST(SrecCatChecksums, AgreeWithOurs)
{
    if (!HaveSrecCat())
        GTEST_SKIP() << "srec_cat (package srecord) is not installed";
    test::TempDir dir;
    const std::vector<std::uint8_t> image = RandomBytes(256, 12);
    const std::string bin = dir.writeBytes("image.bin", image);
    for (const std::size_t chip : {std::size_t{256}, std::size_t{2048}}) {
        std::vector<std::uint8_t> padded = image;
        // Must match the fill in SrecCatValue, or the two sides add up different bytes.
        padded.resize(chip, 0xFF);
        const std::string end = std::to_string(chip);
        EXPECT_EQ(SrecCatValue(dir, bin, chip, {"-crc32-b-e", end}, 4), Crc32(padded)) << chip;
        // In the filter, 2 is the width of the sum in bytes and 1 that of each number added. The
        // last 2 makes SrecCatValue read back the same width.
        EXPECT_EQ(SrecCatValue(dir, bin, chip, {"-checksum-positive-b-e", end, "2", "1"}, 2), ByteSum(padded)) << chip;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SrecCatInterop, testing::ValuesIn(Formats),
                         [](const testing::TestParamInfo<Format>& info) {
                             std::string name = info.param.name;
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so motorola-s5 becomes motorolas5.
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace rm4
