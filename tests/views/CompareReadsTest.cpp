// The all-glyphs window compared with other reads of the chip: which dots
// are ringed and which slots framed, the words of their tooltips, how the
// marks follow Write and Load, and files that cannot be read.
#include "image/DotColours.h"
#include "tests/support/CaseName.h"
#include "tests/views/ViewTestSupport.h"
#include "tool/ImageFormats.h"
#include "tool/SlotLabels.h"
#include "ui/GlyphPainter.h"

#include <QLabel>

#include <filesystem>
#include <map>

namespace rm4::test {
namespace {

bool Magenta(QRgb pixel)
{
    const QRgb mark = CompareMarkRgb;
    return std::abs(qRed(pixel) - qRed(mark)) < 24 && std::abs(qGreen(pixel) - qGreen(mark)) < 24
        && std::abs(qBlue(pixel) - qBlue(mark)) < 24;
}

bool MagentaIn(const QImage& picture, const QRect& box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (Magenta(picture.pixel(x, y)))
                return true;
    return false;
}

// The window draws its cells at whatever scale fits the screen, in device
// pixels per unit.
double ScaleOf(const SlotCellView* cell) { return static_cast<double>(cell->picture().width()) / SlotCellWidth; }

// The dots of a cell's picture that are ringed, as "row:column ...".
std::string RingedDots(const SlotCellView* cell)
{
    const double scale = ScaleOf(cell);
    const int half = static_cast<int>(DotDiameter * scale / 2);
    std::string dots;
    for (int row = 1; row <= Rows; ++row)
        for (int column = 1; column <= Columns; ++column) {
            const QPoint centre = SlotCellDotCentre(row, column, scale).toPoint();
            if (!MagentaIn(cell->picture(), QRect(centre - QPoint(half, half), centre + QPoint(half, half))))
                continue;
            if (!dots.empty())
                dots += ' ';
            dots += std::to_string(row);
            dots += ':';
            dots += std::to_string(column);
        }
    return dots;
}

// A frame along the picture's left edge, beside the dots of row 4.
bool FramedForDoubts(const SlotCellView* cell)
{
    const double scale = ScaleOf(cell);
    const int y = SlotCellDotCentre(4, 1, scale).toPoint().y();
    return MagentaIn(cell->picture(), QRect(0, y, std::max(2, static_cast<int>(2 * scale)), 1));
}

// Every slot breaks no rule: each has its mark, slot 5 a bar in column 1
// and a dot in row 4, column 4.
TBuf CleanImage()
{
    TBuf image{};
    for (int slot = 0; slot < SlotCount; ++slot)
        image[static_cast<std::size_t>(SlotAddr(slot) + Columns - 1)] = 0x01;
    StoreGlyph(image, 45, {0xFE, 0, 0, 0x10, 0, 0, 0, 0, 0x01});
    return image;
}

constexpr std::size_t Dot44 = 45 + 3; // slot 5, column 4
constexpr std::uint8_t Row4 = RowBit(4);
constexpr std::size_t Dot12 = 108 + 1; // slot 12, column 2
constexpr std::uint8_t Row1 = RowBit(1);

class CompareReads : public ViewWindows {
protected:
    // Three reads in three formats: read3.bin lost slot 5's dot in row 4,
    // column 4; read5.hex lost it too and has a dot in slot 12 that the
    // image has not; read1.txt agrees.
    void SetUp() override
    {
        ViewWindows::SetUp();
        image_ = CleanImage();
        TBuf read3 = image_;
        read3[Dot44] &= static_cast<std::uint8_t>(~Row4);
        read5_ = read3;
        read5_[Dot12] |= Row1;
        dir_.writeBytes("read3.bin", read3);
        dir_.writeBytes("read5.hex", EncodeChip(FileFormat::IntelHex, read5_, {}));
        dir_.writeBytes("read1.txt", EncodeChip(FileFormat::Text, image_, {}));
        load(image_);
        all_ = openAllGlyphs();
        ASSERT_NE(all_, nullptr);
        dialogs.clearCalls();
    }

    void compareWith(const std::vector<std::string>& names)
    {
        dialogs.answerReadFiles(paths(names));
        clickButton(all_, "CompareWith");
    }

    // Every slot's ringed dots and words, but for those listed clean.
    void expectDoubts(const std::map<int, std::pair<std::string, std::string>>& doubted)
    {
        for (int slot = 0; slot < SlotCount; ++slot) {
            const SlotCellView* cell = all_->cell(slot);
            const auto found = doubted.find(slot);
            const std::string dots = found == doubted.end() ? "" : found->second.first;
            QString words = QString::fromStdString(SlotTitle(slot) + ": ok");
            if (found != doubted.end())
                words += QStringLiteral("\n") + QString::fromStdString(found->second.second);
            EXPECT_EQ(RingedDots(cell), dots) << "slot " << slot;
            EXPECT_EQ(FramedForDoubts(cell), !dots.empty()) << "slot " << slot;
            EXPECT_EQ(cell->toolTip(), words) << "slot " << slot;
            EXPECT_EQ(cell->accessibleDescription(), words) << "slot " << slot;
        }
    }

    QString comparedText() const { return all_->findChild<QLabel*>(QStringLiteral("ComparedFiles"))->text(); }

    TBuf image_{};
    TBuf read5_{};
    AllGlyphsWindow* all_ = nullptr;
};

TEST_F(CompareReads, RingTheDotsAnyReadGivesOtherwiseFrameTheirSlotsAndNameTheFiles)
{
    compareWith({"read3.bin", "read5.hex", "read1.txt"});
    EXPECT_EQ(dialogs.calls(),
              (Calls{{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Compare with"), QStringLiteral("several")}}));
    EXPECT_EQ(comparedText(), QStringLiteral("Compared with read3.bin, read5.hex, read1.txt"));
    expectDoubts({{5, {"4:4", "row 4, column 4: on here, off in read3.bin, read5.hex"}},
                  {12, {"1:2", "row 1, column 2: off here, on in read5.hex"}}});
    // The dots keep their states inside the rings.
    const SlotCellView* cell = all_->cell(5);
    EXPECT_EQ(cell->picture().pixel(SlotCellDotCentre(4, 4, ScaleOf(cell)).toPoint()), Rgb(DotOnRgb));
}

enum class After { Write, Load, CompareAgain, Clear };

// A read is read as every input is: records under a raw ending, at the
// address the ROM has on its board.
TEST_F(CompareReads, ReadsAFileByTheOneRuleAndSaysHow)
{
    dir_.writeBytes("prog.bin", EncodeChip(FileFormat::IntelHex, read5_, {false, 0x8000}));
    compareWith({"prog.bin"});
    EXPECT_EQ(dialogs.calls(),
              (Calls{{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Compare with"), QStringLiteral("several")},
                     {ScriptedDialogs::Kind::Note,
                      {},
                      QStringLiteral("prog.bin: read as Intel HEX by its contents; records start at $8000.")}}));
    expectDoubts({{5, {"4:4", "row 4, column 4: on here, off in prog.bin"}},
                  {12, {"1:2", "row 1, column 2: off here, on in prog.bin"}}});
}

struct FollowCase {
    const char* name;
    After after;
    std::map<int, std::pair<std::string, std::string>> doubted;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class MarksFollow : public CompareReads, public testing::WithParamInterface<FollowCase> {};

TEST_P(MarksFollow, TheImageShownAndTheFilesCompared)
{
    const FollowCase& c = GetParam();
    compareWith({"read3.bin", "read5.hex", "read1.txt"});
    switch (c.after) {
    case After::Write: // the dot switched off, as two of the reads give it
        DoubleClick(all_->cell(5));
        click(4, 4);
        press("BWRITE");
        break;
    case After::Load: load(read5_); break;
    case After::CompareAgain: { // a file read again replaces its first read
        dir_.writeBytes("read5.hex", EncodeChip(FileFormat::IntelHex, image_, {}));
        compareWith({"read5.hex"});
        EXPECT_EQ(comparedText(), QStringLiteral("Compared with read3.bin, read5.hex, read1.txt"));
        break;
    }
    case After::Clear:
        clickButton(all_, "ClearComparison");
        EXPECT_FALSE(all_->findChild<QLabel*>(QStringLiteral("ComparedFiles"))->isVisibleTo(all_));
        EXPECT_FALSE(all_->findChild<QPushButton*>(QStringLiteral("ClearComparison"))->isEnabled());
        break;
    }
    expectDoubts(c.doubted);
}

INSTANTIATE_TEST_SUITE_P(Changes, MarksFollow,
                         testing::Values(FollowCase{"Write",
                                                    After::Write,
                                                    {{5, {"4:4", "row 4, column 4: off here, on in read1.txt"}},
                                                     {12, {"1:2", "row 1, column 2: off here, on in read5.hex"}}}},
                                         FollowCase{
                                             "Load",
                                             After::Load,
                                             {{5, {"4:4", "row 4, column 4: off here, on in read1.txt"}},
                                              {12, {"1:2", "row 1, column 2: on here, off in read3.bin, read1.txt"}}}},
                                         FollowCase{"CompareAgain",
                                                    After::CompareAgain,
                                                    {{5, {"4:4", "row 4, column 4: on here, off in read3.bin"}}}},
                                         FollowCase{"Clear", After::Clear, {}}),
                         CaseName());

struct UnreadableCase {
    const char* name;
    std::string file; // chosen after read3.bin
    std::string contents; // written to it; none for a file that is not there
    bool folder = false;
    std::string message; // after the path
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableRead : public CompareReads, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableRead, IsReportedAndChangesNothing)
{
    const UnreadableCase& c = GetParam();
    compareWith({"read1.txt"});
    if (c.folder)
        std::filesystem::create_directory(dir_.file(c.file));
    else if (!c.contents.empty())
        dir_.write(c.file, c.contents);
    dialogs.clearCalls();

    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    compareWith({"read3.bin", c.file});
    const QString path = QString::fromStdString(dir_.file(c.file));
    EXPECT_EQ(dialogs.calls(),
              (Calls{{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Compare with"), QStringLiteral("several")},
                     {ScriptedDialogs::Kind::Error, {}, path + QString::fromStdString(": " + c.message + ".")}}));
    // Still compared with read1.txt alone, which agrees.
    EXPECT_EQ(comparedText(), QStringLiteral("Compared with read1.txt"));
    expectDoubts({});
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableRead,
                         testing::Values(UnreadableCase{"TooShort", "short.bin", std::string(255, '\0'), false,
                                                        "Read past end of file"},
                                         UnreadableCase{"Missing", "missing.bin", "", false, "File not found"},
                                         UnreadableCase{"Folder", "folder.bin", "", true, "is a folder"},
                                         UnreadableCase{"NotIntelHex", "bad.hex", "hello\n", false,
                                                        "line 1: not an Intel HEX record (no ':' at the start)"}),
                         CaseName());

TEST_F(CompareReads, ACancelledDialogChangesNothing)
{
    compareWith({"read3.bin"});
    compareWith({});
    EXPECT_EQ(comparedText(), QStringLiteral("Compared with read3.bin"));
    expectDoubts({{5, {"4:4", "row 4, column 4: on here, off in read3.bin"}}});
}

TEST_F(CompareReads, FilesOfOneNameGoByTheirPaths)
{
    std::filesystem::create_directory(dir_.file("b"));
    dir_.writeBytes("b/read3.bin", image_);
    compareWith({"read3.bin", "b/read3.bin"});
    const std::string first = dir_.file("read3.bin");
    EXPECT_EQ(all_->comparedNames(), (std::vector<std::string>{first, dir_.file("b/read3.bin")}));
    expectDoubts({{5, {"4:4", "row 4, column 4: on here, off in " + first}}});
}

} // namespace
} // namespace rm4::test
