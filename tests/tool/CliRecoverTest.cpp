// rm4font recover on reads of a known chip with planted fades: the result
// written, byte for byte, and the report, read back from its JSON.
#include "Fixtures.h"
#include "Rm4FontRun.h"

#include "tests/support/CaseName.h"
#include "tool/GlyphText.h"
#include "tool/HexRecords.h"
#include "tool/ImageFormats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace rm4 {
namespace {

using test::Outcome;

// A clean image with the sample font's H in slot 5 ($2D): column 1 and 9
// full, row 4 on in columns 3, 5 and 7. Row 4 of column 4 is bit 4 of $30,
// a cell whose fading joins three dots.
std::vector<std::uint8_t> KnownChip(std::size_t size)
{
    std::vector<std::uint8_t> chip(size, 0xFF); // an erased chip past the image
    const TBuf image = test::CleanImage();
    std::copy(image.begin(), image.end(), chip.begin());
    // One byte for each of nine columns, with row r in bit 8 - r, so row 4 is bit 4 and row 2 is
    // bit 6. Bytes 3, 5 and 7 are 0x10, row 4 alone, and byte 4 is 0x00. Setting bit 4 there makes
    // the dots of columns 3, 4 and 5 touch.
    const std::uint8_t letterH[] = {0xFE, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0xFF};
    // Slot 5 begins at 5 x 9 = 45, which is $2D, and its column 4 is therefore at $30.
    std::copy(std::begin(letterH), std::end(letterH), chip.begin() + 45);
    // Gives the larger chip a byte past the image that is not $FF, for the recovery to carry over
    // and the report to note. A chip of 256 bytes has no such address.
    if (size > 0x400)
        chip[0x400] = 0x5A;
    return chip;
}

// A bit of the known chip that reads the other way in some of the reads.
struct Planted {
    std::size_t address;
    int bit;
    std::vector<int> reads; // counted from 0
};

struct ReadFile {
    const char* name; // its ending gives the format
    std::size_t size = 0; // 0: the case's size
    // If false, the name is passed to the program without a file behind it.
    bool exists = true;
};

// What the report must say of a bit on which the reads disagreed. zeros and ones add up to the
// number of reads, and value is the bit written to the result.
struct ExpectedBit {
    std::size_t address;
    int bit;
    int zeros;
    int ones;
    int value;
    bool tie = false;
};

struct ExpectedProblem {
    const char* problem;
    int slot;
    // True when a dot of the problem read differently between the reads. A bit faded in every read
    // gives false, as nothing in the reads contradicts it.
    bool unstableInvolved;
};

// When a bit has faded in every read, the reads agree and no rule can undo it. What remains
// visible is a dot beside another or under a disabled one. It cannot be told which of the
// neighbours is the faded one, so $30 bit 4 brings three entries: itself beside columns 3 and 5,
// and $2F and $31, each beside column 4.
struct ExpectedSuspect {
    std::size_t address;
    int bit;
    std::vector<int> beside; // empty: under a disabled dot
};

// One row of the table. The fields with defaults come in a fixed order, so a row for an error has
// to spell out four empty lists to reach err.
struct RecoverCase {
    const char* name;
    std::size_t size;
    std::vector<ReadFile> reads;
    std::vector<Planted> planted;
    const char* options; // besides the reads and -o
    const char* out; // nullptr: no -o
    int exit;
    // A planted bit that the rule puts right is absent here; one that stays wrong in the result is
    // listed.
    std::vector<std::pair<std::size_t, int>> changed{}; // bits of the result unlike the known chip
    std::vector<ExpectedBit> unstable{};
    std::vector<ExpectedProblem> problems{};
    std::vector<ExpectedSuspect> suspects{};
    const char* err = ""; // stderr exactly; nullptr: one line starting "rm4font: "
};

// GoogleTest picks this overload when it prints a parameter, so a failure shows the name of the
// row and not the raw bytes of the struct.
void PrintTo(const RecoverCase& c, std::ostream* os) { *os << c.name; }

class Recover : public test::Rm4Font, public testing::WithParamInterface<RecoverCase> {
protected:
    void writeRead(const ReadFile& file, std::vector<std::uint8_t> bytes)
    {
        // Lengthens with $FF or leaves the read as it is. The row with different sizes asks for
        // 2048 bytes in a case of 256, and so gets 1792 bytes of $FF after the image.
        bytes.resize(file.size != 0 ? file.size : bytes.size(), 0xFF);
        std::string contents;
        // The ending of the name chooses the writer, so the same bytes can reach the program as
        // four kinds of file.
        switch (GuessFormat(file.name)) {
        case FileFormat::Bin: contents.assign(bytes.begin(), bytes.end()); break;
        case FileFormat::IntelHex: contents = WriteIntelHex(bytes); break;
        case FileFormat::SRecord: contents = WriteSRecord(bytes, false); break;
        case FileFormat::Text: {
            TBuf image{};
            // Bytes past the image are dropped, as glyph text has no place for them. The read must
            // hold at least ImageSize bytes, which the sizes in the table, 256 and 2048, do.
            std::copy_n(bytes.begin(), ImageSize, image.begin());
            contents = WriteGlyphText(image);
            break;
        }
        }
        dir_.write(file.name, contents);
    }

    // Builds the command one word at a time. The row ReadsInEveryFormatAgree gives recover 1.bin
    // 2.hex 3.s19 4.txt -o out.txt --fill 0, with --json at the end when asked for.
    std::vector<std::string> arguments(bool json)
    {
        const RecoverCase& c = GetParam();
        std::vector<std::string> words{"recover"};
        for (const ReadFile& file : c.reads)
            words.emplace_back(file.name);
        if (c.out != nullptr)
            words.insert(words.end(), {"-o", c.out});
        // Splitting at blanks makes two words of "--rule vote" and none of an empty string. An
        // option value with a blank inside could not be passed this way.
        std::istringstream split(c.options);
        for (std::string word; split >> word;)
            words.push_back(word);
        if (json)
            words.emplace_back("--json");
        return words;
    }
};

TEST_P(Recover, WritesTheResultAndReportsWhatNeedsReview)
{
    const RecoverCase& c = GetParam();
    const std::vector<std::uint8_t> known = KnownChip(c.size);
    // Each read starts from a fresh copy of the known chip, so the flips of one do not carry over
    // into the next.
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        std::vector<std::uint8_t> read = known;
        for (const Planted& planted : c.planted) {
            // Toggling serves both directions: a fade turns 0 into 1, a lost mark turns 1 into 0.
            // With $30 bit 6 planted in reads 1 and 3 of five, two files hold a 1 and three a 0,
            // the counts 3 and 2 that its row expects.
            if (std::find(planted.reads.begin(), planted.reads.end(), static_cast<int>(i)) != planted.reads.end())
                read[planted.address] ^= static_cast<std::uint8_t>(1U << planted.bit);
        }
        if (c.reads[i].exists)
            writeRead(c.reads[i], read);
    }

    const Outcome text = run(arguments(false));
    EXPECT_EQ(text.exit, c.exit) << text.err;
    if (c.err == nullptr) {
        // Given position 0, rfind() can match at the start alone, so this tests the prefix. Rows
        // with a null err leave the wording open but still ask for a single line.
        EXPECT_EQ(text.err.rfind("rm4font: ", 0), 0U) << text.err;
        EXPECT_EQ(std::count(text.err.begin(), text.err.end(), '\n'), 1) << text.err;
    } else {
        EXPECT_EQ(text.err, c.err);
    }
    // Exit 2 means that there is no result: no report and no output file. The test ends here
    // because the checks below read that file, and c.out may be null in such a row.
    if (c.exit == 2) {
        EXPECT_EQ(text.out, "");
        if (c.out != nullptr) {
            EXPECT_FALSE(std::filesystem::exists(dir_.file(c.out)));
        }
        return;
    }
    // The last line has to be the totals. The search starts at size - 2 to step over the final
    // newline, finds the newline before it, and the last line begins one character further on.
    EXPECT_EQ(text.out.rfind('\n', text.out.size() - 2) + 1, text.out.rfind("totals: ")) << text.out;

    // The result, read back through the readers, byte for byte.
    std::vector<std::uint8_t> expected = known;
    // Under the default rule the mark at $59 bit 0, missing in one read of four, is missing in the
    // result too, so that row toggles it here. Under the vote it survives and the list is empty.
    for (const auto& [address, bit] : c.changed)
        expected[address] ^= static_cast<std::uint8_t>(1U << bit);
    // Must come before the run with --json, which writes the same file again.
    const ChipContents result = ReadChipFile(dir_.file(c.out), GuessFormat(c.out));
    EXPECT_EQ(result.bytes, expected);
    // Record formats can leave addresses out, and a gap filled with $FF would look like an erased
    // byte. No missing addresses shows that the result itself states each of its bytes.
    EXPECT_EQ(result.missing(0, result.size()), 0U);

    const Outcome json = run(arguments(true));
    EXPECT_EQ(json.exit, c.exit);
    QJsonParseError parseError;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.out;

    const QJsonArray unstable = report["unstable"].toArray();
    // The counts are asserted because the loop uses one index for both lists. The order is part of
    // the expectation: the row with bits planted at $400, $7FF and $FD wants them by address, $FD
    // first.
    ASSERT_EQ(unstable.size(), static_cast<qsizetype>(c.unstable.size())) << json.out;
    for (std::size_t i = 0; i < c.unstable.size(); ++i) {
        const QJsonObject bit = unstable[static_cast<qsizetype>(i)].toObject();
        // The 28 slots of 9 columns end at 252. A bit below that has a row to report, while $FD,
        // which is 253, lies after the last slot and has none.
        const ExpectedBit& want = c.unstable[i];
        EXPECT_EQ(bit["address"].toInteger(), static_cast<qint64>(want.address)) << i;
        EXPECT_EQ(bit["bit"].toInt(), want.bit) << i;
        EXPECT_EQ(bit["zeros"].toInt(), want.zeros) << i;
        EXPECT_EQ(bit["ones"].toInt(), want.ones) << i;
        EXPECT_EQ(bit["value"].toInt(), want.value) << i;
        EXPECT_EQ(bit["tie"].toBool(), want.tie) << i;
        // Bits of a slot carry its dot.
        EXPECT_EQ(bit.contains("row"), want.address < 252) << i;
    }

    const QJsonArray problems = report["problems"].toArray();
    // A joined dot counts once for each neighbour, so column 4 between columns 3 and 5 makes two
    // problems for slot 5.
    ASSERT_EQ(problems.size(), static_cast<qsizetype>(c.problems.size())) << json.out;
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
        const QJsonObject problem = problems[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(problem["problem"].toString(), QString(c.problems[i].problem)) << i;
        EXPECT_EQ(problem["slot"].toInt(), c.problems[i].slot) << i;
        EXPECT_EQ(problem["unstable-involved"].toBool(), c.problems[i].unstableInvolved) << i;
        EXPECT_FALSE(problem["dots"].toArray().isEmpty()) << i;
    }

    const QJsonArray suspects = report["suspects"].toArray();
    ASSERT_EQ(suspects.size(), static_cast<qsizetype>(c.suspects.size())) << json.out;
    for (std::size_t i = 0; i < c.suspects.size(); ++i) {
        const QJsonObject suspect = suspects[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(suspect["address"].toInteger(), static_cast<qint64>(c.suspects[i].address)) << i;
        EXPECT_EQ(suspect["bit"].toInt(), c.suspects[i].bit) << i;
        // Suspects are bits that the reads agree on. With a single 0 among the reads the bit would
        // be listed as unstable instead.
        EXPECT_EQ(suspect["zeros"].toInt(), 0) << i;
        std::vector<int> beside;
        for (const QJsonValue column : suspect["beside"].toArray())
            beside.push_back(column.toInt());
        EXPECT_EQ(beside, c.suspects[i].beside) << i;
        // The two grounds for suspicion exclude each other in these rows: a dot with no neighbours
        // listed is there because it is disabled.
        EXPECT_EQ(suspect["disabled"].toBool(), c.suspects[i].beside.empty()) << i;
    }

    const QJsonObject totals = report["totals"].toObject();
    EXPECT_EQ(totals["reads"].toInt(), static_cast<int>(c.reads.size()));
    EXPECT_EQ(totals["problems"].toInt(), static_cast<int>(c.problems.size()));
}

// Slot 5's H: row 4 of column 4 is $30 bit 4, between the dots at $2F and
// $31; row 2 of column 4 is $30 bit 6, beside nothing. Slot 9's mark is $59
// bit 0; slot 22's disabled dot in column 2 is $C7 bit 0.
const std::vector<ReadFile> FiveReads{{"1.bin"}, {"2.bin"}, {"3.bin"}, {"4.bin"}, {"5.bin"}};
// An even number of reads makes a tie possible under the vote, two against two.
const std::vector<ReadFile> FourReads{{"1.bin"}, {"2.bin"}, {"3.bin"}, {"4.bin"}};
// Used with chips of 256 bytes, as 4.txt can hold no more than the image.
const std::vector<ReadFile> EveryFormat{{"1.bin"}, {"2.hex"}, {"3.s19"}, {"4.txt"}};

// By default a bit is 1 when it is 1 in every read; the vote takes the greater count, and 0 in a
// tie. $30 bit 4 planted in reads 0, 2 and 4 shows the difference. It reads 0 twice and 1 three
// times, so the default gives the true 0, while the vote gives 1 and joins three dots. $59 bit 0
// goes the other way: the default loses the mark that one read lacks, and the vote keeps it at 3
// to 1.
INSTANTIATE_TEST_SUITE_P(
    Reads, Recover,
    testing::Values(
        RecoverCase{"AllReadsAgree", 256, FourReads, {}, "", "out.bin", 0},
        RecoverCase{"FlickerInTwoOfFiveIsTakenAsZero",
                    256,
                    FiveReads,
                    {{0x30, 6, {1, 3}}},
                    "",
                    "out.bin",
                    1,
                    {},
                    {{0x30, 6, 3, 2, 0}}},
        RecoverCase{"FlickerBesideDotsUnderAnd",
                    256,
                    FiveReads,
                    {{0x30, 4, {0, 2, 4}}},
                    "",
                    "out.bin",
                    1,
                    {},
                    {{0x30, 4, 2, 3, 0}}},
        RecoverCase{"FlickerBesideDotsOutvotedToOne",
                    256,
                    FiveReads,
                    {{0x30, 4, {0, 2, 4}}},
                    "--rule vote",
                    "out.bin",
                    1,
                    {{0x30, 4}},
                    {{0x30, 4, 2, 3, 1}},
                    {{"adjacent-dots", 5, true}, {"adjacent-dots", 5, true}}},
        RecoverCase{"FadedInEveryRead",
                    256,
                    FourReads,
                    {{0x30, 4, {0, 1, 2, 3}}},
                    "",
                    "out.bin",
                    1,
                    {{0x30, 4}},
                    {},
                    {{"adjacent-dots", 5, false}, {"adjacent-dots", 5, false}},
                    {{0x2F, 4, {4}}, {0x30, 4, {3, 5}}, {0x31, 4, {4}}}},
        RecoverCase{"DisabledDotFadedInEveryRead",
                    256,
                    FourReads,
                    {{0xC7, 0, {0, 1, 2, 3}}},
                    "--rule vote",
                    "out.bin",
                    1,
                    {{0xC7, 0}},
                    {},
                    {{"stray-bit", 22, false}},
                    {{0xC7, 0, {}}}},
        RecoverCase{"MarkLostInOneReadUnderAnd",
                    256,
                    FourReads,
                    {{0x59, 0, {2}}},
                    "",
                    "out.bin",
                    1,
                    {{0x59, 0}},
                    {{0x59, 0, 1, 3, 0}},
                    {{"missing-mark", 9, true}}},
        RecoverCase{"MarkLostInOneReadUnderVote",
                    256,
                    FourReads,
                    {{0x59, 0, {2}}},
                    "--rule vote",
                    "out.bin",
                    1,
                    {},
                    {{0x59, 0, 1, 3, 1}}},
        RecoverCase{"TieUnderVoteIsTakenAsZero",
                    256,
                    FourReads,
                    {{0x30, 6, {0, 3}}},
                    "--rule vote",
                    "out.bin",
                    1,
                    {},
                    {{0x30, 6, 2, 2, 0, true}}},
        RecoverCase{"DisagreementPastTheImage",
                    2048,
                    {{"1.bin"}, {"2.bin"}, {"3.hex"}},
                    {{0x400, 0, {1}}, {0x7FF, 7, {0, 2}}, {0xFD, 3, {2}}},
                    "",
                    "out.hex",
                    1,
                    {{0x7FF, 7}},
                    {{0xFD, 3, 2, 1, 0}, {0x400, 0, 2, 1, 0}, {0x7FF, 7, 2, 1, 0}}},
        RecoverCase{
            "ReadsInEveryFormat", 256, EveryFormat, {{0x30, 6, {1}}}, "", "out.s19", 1, {}, {{0x30, 6, 3, 1, 0}}},
        RecoverCase{"ReadsInEveryFormatAgree", 256, EveryFormat, {}, "--fill 0", "out.txt", 0},
        // Usage and file errors: nothing is written.
        RecoverCase{"OneRead",
                    256,
                    {{"1.bin"}},
                    {},
                    "",
                    "out.bin",
                    2,
                    {},
                    {},
                    {},
                    {},
                    "rm4font: recover needs two or more reads of the same chip, 1 given\n"},
        RecoverCase{"ReadsOfDifferentSizes",
                    256,
                    {{"1.bin"}, {"2.bin"}, {"2716.hex", 2048}},
                    {},
                    "",
                    "out.bin",
                    2,
                    {},
                    {},
                    {},
                    {},
                    "rm4font: the reads differ in size: 1.bin has 256 bytes, 2716.hex 2048; all must be reads "
                    "of the same chip\n"},
        RecoverCase{"AMissingRead",
                    256,
                    {{"1.bin"}, {"2.bin", 0, false}},
                    {},
                    "",
                    "out.bin",
                    2,
                    {},
                    {},
                    {},
                    {},
                    "rm4font: 2.bin: File not found\n"},
        RecoverCase{"AChipIntoGlyphText",
                    2048,
                    FourReads,
                    {},
                    "",
                    "out.txt",
                    2,
                    {},
                    {},
                    {},
                    {},
                    "rm4font: out.txt: glyph text holds the 256-byte image alone; the reads hold 2048 bytes\n"},
        RecoverCase{"NoOutput", 256, FourReads, {}, "", nullptr, 2, {}, {}, {}, {}, nullptr},
        RecoverCase{"UnknownRule", 256, FourReads, {}, "--rule majority", "out.bin", 2, {}, {}, {}, {}, nullptr}),
    test::CaseName());

class RecoverReport : public test::Rm4Font {
protected:
    // Four reads of a 2716 under the vote: in slot 5 a tie and a flicker
    // that joins three dots, a disabled dot of slot 22 faded for good, a
    // flicker after the last slot and 20 past the image.
    void SetUp() override
    {
        test::Rm4Font::SetUp();
        std::vector<std::vector<std::uint8_t>> reads(4, KnownChip(2048));
        // Counts the reads from 0 while the files count from 1, so read 3 becomes r4.bin.
        const auto flip = [&](std::size_t address, int bit, const std::vector<int>& which) {
            for (const int read : which)
                reads[static_cast<std::size_t>(read)][address] ^= static_cast<std::uint8_t>(1U << bit);
        };
        // Two reads against two: the tie, which the vote settles as 0.
        flip(0x30, 6, {0, 3});
        // Three reads of 1 against one of 0 win the vote, and the dot joins columns 3 and 5. This
        // gives one unstable bit but two problems.
        flip(0x30, 4, {0, 1, 2});
        // Set in all four reads, so it does not count as unstable. It appears as a problem and
        // again as likely faded.
        flip(0xC7, 0, {0, 1, 2, 3});
        flip(0xFD, 3, {1});
        // Twenty bytes, three apart, from $0500 to $0500 + 3 x 19 = $0539, each with one bit
        // cleared in one read. Under the vote the other three reads win and the byte stays $FF,
        // which is why the note on the bytes past the image counts $0400 alone.
        for (int i = 0; i < 20; ++i)
            flip(0x500 + 3 * static_cast<std::size_t>(i), i % 8, {i % 4});
        for (std::size_t i = 0; i < reads.size(); ++i)
            dir_.writeBytes("r" + std::to_string(i + 1) + ".bin", reads[i]);
    }
};

TEST_F(RecoverReport, NamesEachBitOnALine)
{
    const Outcome outcome = run("recover r1.bin r2.bin r3.bin r4.bin -o out.bin --rule vote");
    // Exit 1 goes with a result that was written but needs a look. Reads in full agreement and
    // without a problem give 0, as the table above shows.
    EXPECT_EQ(outcome.exit, 1);
    EXPECT_EQ(outcome.err, "");
    // Within slot 5 the bits come by row, so bit 6 in row 2 stands before bit 4 in row 4. Two
    // joined pairs and the disabled dot make the 3 problems. There is just 1 suspect, because the
    // joined dot at $30 bit 4 read 0 once and is listed as unstable.
    EXPECT_EQ(outcome.out,
              "4 reads -> out.bin (bin), 2048 bytes, rule vote\n"
              "unstable: slot 5 ($2D, 00.101, it H ;, us H #), row 2, column 4, $0030 bit 6: 0 in 2 reads, 1 in 2, "
              "a tie taken as 0\n"
              "unstable: slot 5 ($2D, 00.101, it H ;, us H #), row 4, column 4, $0030 bit 4: 0 in 1 read, 1 in 3, "
              "taken as 1\n"
              "unstable: $00FD bit 3, after the last slot: 0 in 3 reads, 1 in 1, taken as 0\n"
              "unstable: 20 bits past the image, in 20 bytes from $0500 to $0539 (--json lists each)\n"
              "problem: slot 5 ($2D, 00.101, it H ;, us H #): adjacent dots in row 4, columns 3 and 4: the dot in "
              "column 4 read 1 in 3 of 4 reads\n"
              "problem: slot 5 ($2D, 00.101, it H ;, us H #): adjacent dots in row 4, columns 4 and 5: the dot in "
              "column 4 read 1 in 3 of 4 reads\n"
              "problem: slot 22 ($C6, 10.110, it F °, us F !): bit 0 set in column 2 (a disabled dot): set in all 4 "
              "reads\n"
              "likely faded: slot 22 ($C6, 10.110, it F °, us F !), row 8, column 2, $00C7 bit 0: set in all 4 reads "
              "under a disabled dot\n"
              "note: 1 of the 1792 bytes past the image is not $FF: the one at $0400\n"
              "totals: 4 reads, 3 unstable bits in the image and 20 past it, 3 problems, 1 suspect dot, 1 tie taken "
              "as 0\n");

    // The JSON lists every bit past the image.
    const Outcome json = run("recover r1.bin r2.bin r3.bin r4.bin -o out.bin --rule vote --json");
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    // The 3 bits in the image and the 20 past it, which the text sums up in a single line.
    EXPECT_EQ(report["unstable"].toArray().size(), 23);
    EXPECT_EQ(report["totals"].toObject()["unstable-past-image"].toInt(), 20);
}

// With the result on the standard output, it holds the result alone and
// the report goes to the standard error.
TEST_F(RecoverReport, GoesToTheStandardErrorBesideAResultOnTheStandardOutput)
{
    // Neither run names a rule, so both use the default. The report of this one, written to a
    // file, is the pattern for the next.
    const Outcome file = run("recover r1.bin r2.bin r3.bin r4.bin -o out.hex");
    const Outcome dash = runShell("\"$R\" recover r1.bin r2.bin r3.bin r4.bin -o - > out.bin");
    EXPECT_EQ(dash.exit, 1);
    // The shell has sent the standard output to out.bin, so nothing is left to capture. Report
    // text on the wrong stream would land in out.bin and fail the last comparison.
    EXPECT_EQ(dash.out, "");
    const std::string written = "out.hex (ihex)";
    const std::size_t at = file.out.find(written);
    // Checked before the position is used to cut the report in two.
    ASSERT_NE(at, std::string::npos) << file.out;
    // The reports may differ in one place, the name and format of the output. A dash has no ending
    // to give a format, and the result is written as bin.
    EXPECT_EQ(dash.err, file.out.substr(0, at) + "- (bin)" + file.out.substr(at + written.size()));
    // Both files are decoded first, since one holds raw bytes and the other Intel HEX records.
    EXPECT_EQ(ReadChipFile(dir_.file("out.bin"), FileFormat::Bin).bytes,
              ReadChipFile(dir_.file("out.hex"), FileFormat::IntelHex).bytes);
}

} // namespace
} // namespace rm4
