/*
 * Checks the rules for a glyph image, their wording and the command that reports them. The table
 * cases each damage a clean image and compare the full list of problems from CheckImage. The
 * command tests write images to a temporary folder, run RunCheck on them and read its exit code
 * and two streams. JSON output is parsed back with Qt, so it is judged by what a reader gets, not
 * by its spelling.
 */
#include "tool/Check.h"
#include "tool/Commands.h"
#include "tool/Text.h"

#include "Fixtures.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>

namespace rm4 {
namespace {

// One row of the table. damage is a plain function pointer, so its lambda can't capture anything.
// The name becomes part of the test's name through CaseName, so it must be unique and made of
// characters GoogleTest accepts there.
struct CheckCase {
    const char* name;
    void (*damage)(TBuf& image);
    std::vector<Problem> expected;
};

// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const CheckCase& check, std::ostream* os) { *os << check.name; }

class CheckRules : public testing::TestWithParam<CheckCase> {};

// Vectors are compared whole, so an extra problem, a missing one or a different order fails the
// case.
TEST_P(CheckRules, FindsExactlyTheProblems)
{
    TBuf image = test::CleanImage();
    GetParam().damage(image);
    EXPECT_EQ(CheckImage(image), GetParam().expected);
}

// An expected problem lists kind, slot, row and column, counting slots from 0 but rows and columns
// from 1. A pair is named by its left column. In RunOfThree, bytes 3 to 5 hold 0x10, which is row
// 4 in columns 4 to 6, so two overlapping pairs are expected, at columns 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Images, CheckRules,
    testing::Values(CheckCase{"Clean", [](TBuf&) {}, {}},
                    CheckCase{"DiagonalsAndVerticalsAreFine",
                              [](TBuf& i) {
                                  // 0xFE sets bits 7 to 1, rows 1 to 7, and leaves bit 0 clear;
                                  // neighbours within one column are allowed.
                                  i[9] = 0xFE; // full bar in column 1
                                  // The empty column keeps the bar from pairing with the dots of
                                  // column 3.
                                  i[10] = 0x00;
                                  i[11] = 0x82; // rows 1 and 7
                                  // Row 2 of column 4 touches row 1 of column 3 only at a corner,
                                  // which is no pair.
                                  i[12] = 0x40; // diagonal to row 2
                              },
                              {}},
                    CheckCase{"OnePair", [](TBuf& i) { i[45] = i[46] = 0x40; }, {{ProblemKind::AdjacentDots, 5, 2, 1}}},
                    CheckCase{"RunOfThree",
                              [](TBuf& i) { i[3] = i[4] = i[5] = 0x10; },
                              {{ProblemKind::AdjacentDots, 0, 4, 4}, {ProblemKind::AdjacentDots, 0, 4, 5}}},
                    CheckCase{"PairBesideTheMarkColumn",
                              [](TBuf& i) {
                                  // Slot 27 starts at 243, so this is column 8, row 7.
                                  i[243 + 7] = 0x02;
                                  // Bit 1 is a dot in row 7 of column 9 and bit 0 is the mark, so
                                  // the pair is found while the mark stays valid.
                                  i[243 + 8] = 0x03;
                              },
                              {{ProblemKind::AdjacentDots, 27, 7, 8}}},
                    CheckCase{"MissingMark", [](TBuf& i) { i[8 * 9 + 8] = 0x00; }, {{ProblemKind::MissingMark, 8}}},
                    CheckCase{"StrayBit", [](TBuf& i) { i[18 + 2] = 0x01; }, {{ProblemKind::StrayBit, 2, 8, 3}}},
                    CheckCase{"StrayBitUnderColumn8", [](TBuf& i) { i[25] |= 1; }, {{ProblemKind::StrayBit, 2, 8, 8}}},
                    CheckCase{"TrailingBytesAreFree", [](TBuf& i) { i[252] = i[253] = i[254] = i[255] = 0xFF; }, {}},
                    CheckCase{"AllInOneSlotInOrder",
                              [](TBuf& i) {
                                  // 0x81 is a proper dot in row 1 plus bit 0, and the dot pairs
                                  // with column 2 below. The expected list puts the pair first,
                                  // then the stray bit, then the mark.
                                  i[9] = 0x81; // stray bit in column 1
                                  i[10] = 0x80;
                                  i[17] = 0x00; // no mark
                              },
                              {{ProblemKind::AdjacentDots, 1, 1, 1},
                               {ProblemKind::StrayBit, 1, 8, 1},
                               {ProblemKind::MissingMark, 1}}}),
    rm4::test::CaseName());

TEST(Check, AnAllZeroImageMissesEveryMark)
{
    const std::vector<Problem> problems = CheckImage(TBuf{});
    // An ASSERT, because the loop indexes the vector by slot. The count also shows that empty
    // slots raise no other problem.
    ASSERT_EQ(problems.size(), static_cast<std::size_t>(SlotCount));
    for (int slot = 0; slot < SlotCount; ++slot)
        EXPECT_EQ(problems[static_cast<std::size_t>(slot)], (Problem{ProblemKind::MissingMark, slot}));
}

TEST(Check, DescribesAProblemWithTheSlotsLabels)
{
    // The problem stores only the left column, 3; the text adds its neighbour, 4. $2D is the
    // slot's byte offset, 5 * 9 = 45.
    EXPECT_EQ(DescribeProblem({ProblemKind::AdjacentDots, 5, 2, 3}),
              "slot 5 ($2D, 00.101, it H ;, us H #): adjacent dots in row 2, columns 3 and 4");
    // Slot 0 is labelled with two codes and an arrow, unlike the others here, and a missing mark
    // needs no row or column.
    EXPECT_EQ(DescribeProblem({ProblemKind::MissingMark, 0}),
              "slot 0 ($00, [00.000] --> 11.100, it U 7, us U 7): end-of-character mark missing");
    EXPECT_EQ(DescribeProblem({ProblemKind::StrayBit, 27, 8, 8}),
              "slot 27 ($F3, 11.011, it FIGS, us FIGS): bit 0 set in column 8 (a disabled dot)");
}

// GoogleTest builds a new fixture for each test, so the folder and both streams start out empty.
class CheckCommand : public testing::Test {
protected:
    test::TempDir dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CheckCommand, ExitCodeSaysWhatWasFound)
{
    TBuf bad = test::CleanImage();
    // Bytes 153 and 154 are columns 1 and 2 of slot 17; 0x02 is row 7.
    bad[std::size_t{17} * 9] = bad[17 * 9 + 1] = 0x02; // slot 17, row 7
    const std::string clean = dir_.writeBytes("clean.bin", test::CleanImage());
    const std::string flawed = dir_.writeBytes("flawed.bin", bad);
    const std::string missing = dir_.file("missing.bin");
    // One byte short of the 256 an image needs.
    const std::string shortFile = dir_.write("short.bin", std::string(255, '\0'));

    struct Run {
        std::vector<std::string> files;
        int exit;
    };
    // The last run has both a flawed and an unreadable file: the read error decides the exit code
    // over the problems found.
    for (const Run& run : {Run{{clean}, ExitOk}, Run{{clean, flawed}, ExitProblems}, Run{{missing}, ExitError},
                           Run{{flawed, shortFile, clean}, ExitError}}) {
        // Emptied before each run, so the checks after the loop see the last run alone.
        out_.str({});
        err_.str({});
        EXPECT_EQ(RunCheck({run.files}, out_, err_), run.exit) << run.files.size();
    }
    // The last run went on past the short file and reported it on its own line.
    EXPECT_EQ(err_.str(), "rm4font: " + shortFile + ": Read past end of file\n");
    EXPECT_NE(
        out_.str().find(flawed + ": slot 17 ($99, 10.001, it Z +, us Z \"): adjacent dots in row 7, columns 1 and 2\n"),
        std::string::npos);
    // The clean file comes after the short one, so its line shows the run was not cut off.
    EXPECT_NE(out_.str().find(clean + ": ok\n"), std::string::npos);

    out_.str({});
    CheckOptions quiet{{clean, flawed}};
    quiet.quiet = true;
    // Quiet drops the ok line of a file without problems.
    RunCheck(quiet, out_, err_);
    EXPECT_EQ(out_.str().find(clean), std::string::npos);
}

TEST_F(CheckCommand, JsonParsesAndCarriesEachProblem)
{
    TBuf bad = test::CleanImage();
    // Quotation marks in a label, and in the file name below, would break the JSON if they were
    // not escaped.
    bad[std::size_t{17} * 9] = bad[17 * 9 + 1] = 0x02; // slot 17: its US name holds a quotation mark
    bad[22 * 9 + 8] = 0x00; // slot 22: its Italian name holds the degree sign
    // A 2048-byte chip filled with 0xFF holds the image in its first 256 bytes. Byte 1500 lies
    // beyond them, so it must not appear as a glyph problem.
    std::vector<std::uint8_t> chip(2048, 0xFF);
    std::copy(bad.begin(), bad.end(), chip.begin());
    chip[1500] = 0x00;
    CheckOptions options{{dir_.writeBytes("bad \"one\".bin", bad), dir_.file("gone.bin"),
                          dir_.writeBytes("ok.bin", test::CleanImage()), dir_.writeBytes("chip.bin", chip)}};
    options.json = true;
    // The missing file sets the exit code, yet the report must still be complete and list all four
    // files.
    EXPECT_EQ(RunCheck(options, out_, err_), ExitError);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out_.str()), &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << out_.str();
    const QJsonArray files = document.object()["files"].toArray();
    ASSERT_EQ(files.size(), 4);

    const QJsonObject first = files[0].toObject();
    EXPECT_EQ(first["file"].toString().toStdString(), options.files[0]);
    const QJsonArray problems = first["problems"].toArray();
    ASSERT_EQ(problems.size(), 2);
    const QJsonObject pair = problems[0].toObject();
    EXPECT_EQ(pair["problem"].toString(), "adjacent-dots");
    EXPECT_EQ(pair["slot"].toInt(), 17);
    EXPECT_EQ(pair["offset"].toInt(), 153);
    EXPECT_EQ(pair["code"].toString(), "10.001");
    EXPECT_EQ(pair["us"].toString(), "Z \"");
    EXPECT_EQ(pair["row"].toInt(), 7);
    // JSON gives both columns of the pair, though the problem stores only the left one.
    EXPECT_EQ(pair["columns"].toArray(), (QJsonArray{1, 2}));
    const QJsonObject mark = problems[1].toObject();
    EXPECT_EQ(mark["problem"].toString(), "missing-mark");
    EXPECT_EQ(mark["it"].toString(), QString::fromUtf8("F \u00B0"));

    EXPECT_EQ(files[1].toObject()["error"].toString(), "File not found");
    EXPECT_TRUE(files[2].toObject()["problems"].toArray().isEmpty());
    // A file of image size has no bytes around the image to describe.
    EXPECT_FALSE(files[2].toObject().contains("chip"));

    // A whole chip: its problems are the image's, and the bytes past it.
    EXPECT_EQ(files[3].toObject()["problems"].toArray(), problems);
    // The same damaged image as in the first file. Of the bytes past it, one differs from the
    // fill, and its offset, 1500, counts from the start of the chip.
    EXPECT_EQ(files[3].toObject()["chip"].toObject(),
              (QJsonObject{{"size", 2048}, {"fill", 255}, {"not-fill", 1}, {"first-not-fill", 1500}}));
}

TEST(Check, JsonStringsAreValidForAnyBytes)
{
    // Each pair holds the input bytes and the string a JSON reader must get. The explicit length 9
    // keeps what follows the zero byte. Bytes that are not valid UTF-8, such as a lone 0xFF or the
    // encoded surrogate ED A0 80, come back as visible text like \xFF. That literal is split
    // because the b after \xff would otherwise be read as another hex digit.
    const std::pair<std::string, QString> cases[] = {
        {"plain \u00B0", QString::fromUtf8("plain \u00B0")},
        {"q\"b\\", "q\"b\\"},
        {std::string("\x1b[2J\0\r\n\t\x7f", 9), QString::fromUtf8("\x1b[2J\0\r\n\t\x7f", 9)},
        {"\u0085 \u2028 \u2029", QString::fromUtf8("\u0085 \u2028 \u2029")},
        {"a\xff"
         "b\xed\xa0\x80",
         R"(a\xFFb\xED\xA0\x80)"},
    };
    for (const auto& [text, decoded] : cases) {
        // Wrapped in an array because a QJsonDocument holds an array or an object at its top
        // level, not a bare string.
        std::string json = "[";
        json += JsonString(text);
        json += ']';
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
        ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json;
        EXPECT_EQ(document.array()[0].toString(), decoded) << json;
        // SafeText must find nothing to replace, so control characters have to be escaped in the
        // JSON already, not merely accepted by the parser.
        EXPECT_EQ(SafeText(json), json) << "raw control bytes in " << json;
    }
}

} // namespace
} // namespace rm4
