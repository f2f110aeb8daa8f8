// The print preview's page: every printed line as rm4font preview prints
// it, with a figures image of any format; the zoom, fitted to the width by
// default; and the area no higher than the page.
#include "tests/support/CaseName.h"
#include "tests/views/ViewTestSupport.h"
#include "tool/Commands.h"
#include "tool/ImageFormats.h"
#include "tool/SlotLabels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace rm4::test {
namespace {

// Each slot's glyph tells the slot apart, in column 1 of the letters and
// column 5 of the figures; every slot has its mark.
TBuf SlotsImage(int column)
{
    TBuf image{};
    for (int slot = 0; slot < SlotCount; ++slot) {
        image[static_cast<std::size_t>(SlotAddr(slot) + column - 1)] = static_cast<std::uint8_t>((slot + 1) << 1);
        image[static_cast<std::size_t>(SlotAddr(slot) + Columns - 1)] |= 0x01;
    }
    return image;
}

// 153 characters: three printed lines of at most 69.
const QString LongText
    = QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 ").repeated(3).left(153);

class Preview : public ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        load(SlotsImage(1));
        preview_ = openPreview();
        ASSERT_NE(preview_, nullptr);
        area_ = preview_->findChild<QScrollArea*>(QStringLiteral("PreviewArea"));
        ASSERT_NE(area_, nullptr);
        dialogs.clearCalls();
    }

    // Writes the figures image in the format named and chooses it.
    void chooseFigures(const std::string& name, FileFormat format)
    {
        dir_.writeBytes(name, EncodeChip(format, SlotsImage(5), {}));
        dialogs.answerReadFiles(paths({name}));
        clickButton(preview_, "PreviewFigures");
    }

    void type(const QString& text)
    {
        preview_->textField()->setText(text);
        QApplication::processEvents();
    }

    PrintPreviewWindow* preview_ = nullptr;
    QScrollArea* area_ = nullptr;
};

struct LinesCase {
    const char* name;
    QString text;
    const char* figures; // the figures image chosen, or none
    std::size_t lines; // printed
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class PrintedLines : public Preview, public testing::WithParamInterface<LinesCase> {};

TEST_P(PrintedLines, AreThoseOfRm4fontPreviewAndAllInSight)
{
    const LinesCase& c = GetParam();
    PreviewOptions options;
    options.file = dir_.file("font.bin");
    if (c.figures != nullptr) {
        const std::string name = c.figures;
        chooseFigures(name, GuessFormat(name));
        options.figures = dir_.file(name);
        EXPECT_EQ(dialogs.calls(),
                  (Calls{{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Figures image"), QStringLiteral("one")}}));
    }
    type(c.text);
    options.text = c.text.toStdString();
    const rm4::Preview expected = PreparePreview(options);

    EXPECT_EQ(preview_->page()->lines(), PrintedPictures(expected.sent, expected.letters, expected.figures));
    EXPECT_EQ(preview_->page()->lines().size(), c.lines);
    // Every line in sight at once.
    EXPECT_EQ(preview_->page()->visibleRegion().boundingRect(), preview_->page()->rect());
    // The note about one image only while no figures image is chosen.
    EXPECT_EQ(preview_->notesOneImage(), c.figures == nullptr && PrintsFigures(expected.sent));
    EXPECT_EQ(preview_->figuresName(), QString::fromUtf8(c.figures != nullptr ? c.figures : ""));
    const auto* name = preview_->findChild<QLabel*>(QStringLiteral("PreviewFiguresName"));
    EXPECT_EQ(name->isVisibleTo(preview_), c.figures != nullptr);
    if (c.figures != nullptr) {
        EXPECT_EQ(name->text(), QStringLiteral("Figures printed from %1").arg(QString::fromUtf8(c.figures)));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PrintedLines,
                         testing::Values(LinesCase{"OneLine", QStringLiteral("HELLO 73"), nullptr, 1},
                                         LinesCase{"WrappedAt69", LongText, nullptr, 3},
                                         LinesCase{"FiguresFromABinaryImage", LongText, "figures.bin", 3},
                                         LinesCase{"FiguresFromIntelHex", QStringLiteral("RM4 150"), "figures.hex", 1},
                                         LinesCase{"FiguresFromGlyphText", QStringLiteral("73"), "figures.txt", 1}),
                         CaseName());

// The figures image is read as every input is: records under a raw
// ending, at the address the ROM has on its board.
TEST_F(Preview, ReadsTheFiguresImageByTheOneRuleAndSaysHow)
{
    dir_.writeBytes("figures.bin", EncodeChip(FileFormat::IntelHex, SlotsImage(5), {false, 0x8000}));
    dialogs.answerReadFiles(paths({"figures.bin"}));
    clickButton(preview_, "PreviewFigures");
    EXPECT_EQ(dialogs.calls(),
              (Calls{{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Figures image"), QStringLiteral("one")},
                     {ScriptedDialogs::Kind::Note,
                      {},
                      QStringLiteral("figures.bin: read as Intel HEX by its contents; records start at $8000.")}}));
    type(QStringLiteral("RM4 150"));
    const rm4::Preview expected = [&] {
        rm4::Preview preview;
        preview.sent = EncodeText("RM4 150", Variant::Italian, DefaultLineWidth);
        preview.letters = SlotsImage(1);
        preview.figures = SlotsImage(5);
        return preview;
    }();
    EXPECT_EQ(preview_->page()->lines(), PrintedPictures(expected.sent, expected.letters, expected.figures));
}

// The figures image stays as it was read: a Write into the letters image
// changes the letters printed, never the figures.
TEST_F(Preview, TheFiguresImageIsKeptWhateverIsWritten)
{
    chooseFigures("figures.bin", FileFormat::Bin);
    type(QStringLiteral("Q1"));
    const int slot = EncodeText("Q1", Variant::Italian).lines.at(0).at(1).slot; // Q and 1 share it
    const std::vector<std::vector<GlyphGrid>> before = preview_->page()->lines();
    window.showSlot(SlotAddr(slot));
    click(3, 7);
    press("BWRITE");
    const std::vector<std::vector<GlyphGrid>> after = preview_->page()->lines();
    EXPECT_EQ(after.at(0).at(0), SlotPicture(window.fontBuf(), SlotAddr(slot)));
    EXPECT_NE(after.at(0).at(0), before.at(0).at(0));
    EXPECT_EQ(after.at(0).at(1), before.at(0).at(1));
}

struct ZoomCase {
    const char* name;
    PrintPreviewWindow::Zoom zoom;
    double times; // the page's size against 100 %
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class Zoom : public Preview, public testing::WithParamInterface<ZoomCase> {};

TEST_P(Zoom, ScalesThePageAgainst100Percent)
{
    const ZoomCase& c = GetParam();
    type(LongText);
    preview_->zoomBox()->setCurrentIndex(PrintPreviewWindow::ZoomFull);
    const QSize full = preview_->page()->size();
    preview_->zoomBox()->setCurrentIndex(c.zoom);
    const QSize page = preview_->page()->size();
    EXPECT_NEAR(page.width(), full.width() * c.times, 1);
    EXPECT_NEAR(page.height(), full.height() * c.times, 1);
    // Wider than the window: scrolled across, the bar under the page; as
    // high as the page where the window has room, never higher.
    QApplication::processEvents();
    const bool across = page.width() > area_->viewport()->width();
    EXPECT_EQ(area_->horizontalScrollBar()->isVisible(), across);
    EXPECT_LE(area_->viewport()->height(), page.height());
    EXPECT_GE(area_->viewport()->height(), std::min(page.height(), preview_->height() / 3));
}

INSTANTIATE_TEST_SUITE_P(Levels, Zoom,
                         testing::Values(ZoomCase{"Half", PrintPreviewWindow::ZoomHalf, 0.5},
                                         ZoomCase{"Full", PrintPreviewWindow::ZoomFull, 1},
                                         ZoomCase{"Double", PrintPreviewWindow::ZoomDouble, 2}),
                         CaseName());

// Fitted, the default: a full line in the window's width, the page
// following the window as it is sized, never larger than at 100 %; and no
// empty area below the last line.
TEST_F(Preview, FitsTheWidthByDefault)
{
    EXPECT_EQ(preview_->zoomBox()->currentIndex(), PrintPreviewWindow::ZoomFit);
    EXPECT_EQ(preview_->zoomBox()->currentText(), QStringLiteral("Fit"));
    type(LongText);
    for (const int width : {preview_->width(), preview_->width() * 2 / 3}) {
        preview_->resize(width, preview_->height());
        QApplication::processEvents();
        const int room = area_->viewport()->width();
        EXPECT_LE(preview_->page()->width(), room) << width;
        EXPECT_GE(preview_->page()->width(), room - area_->verticalScrollBar()->sizeHint().width() - 1) << width;
        EXPECT_FALSE(area_->horizontalScrollBar()->isVisible()) << width;
        EXPECT_EQ(area_->viewport()->height(), preview_->page()->height()) << width;
    }

    // A short text at 100 %, however wide the window.
    preview_->zoomBox()->setCurrentIndex(PrintPreviewWindow::ZoomFull);
    type(QStringLiteral("HI"));
    const QSize full = preview_->page()->size();
    preview_->zoomBox()->setCurrentIndex(PrintPreviewWindow::ZoomFit);
    EXPECT_EQ(preview_->page()->size(), full);
    EXPECT_EQ(area_->viewport()->height(), full.height());
}

struct FiguresFailure {
    const char* name;
    std::string file; // chosen
    std::string contents; // none: not there
    std::string message; // after the path
};

void PrintTo(const FiguresFailure& c, std::ostream* os) { *os << c.name; }

class UnreadableFigures : public Preview, public testing::WithParamInterface<FiguresFailure> {};

TEST_P(UnreadableFigures, AreReportedAndChangeNothing)
{
    const FiguresFailure& c = GetParam();
    type(QStringLiteral("A1"));
    const std::vector<std::vector<GlyphGrid>> before = preview_->page()->lines();
    if (!c.contents.empty())
        dir_.write(c.file, c.contents);
    dialogs.answerReadFiles(paths({c.file}));
    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    clickButton(preview_, "PreviewFigures");
    const QString path = QString::fromStdString(dir_.file(c.file));
    EXPECT_EQ(dialogs.calls(),
              (Calls{{ScriptedDialogs::Kind::ReadFiles, QStringLiteral("Figures image"), QStringLiteral("one")},
                     {ScriptedDialogs::Kind::Error, {}, path + QString::fromStdString(": " + c.message + ".")}}));
    EXPECT_EQ(preview_->page()->lines(), before);
    EXPECT_EQ(preview_->figuresName(), QString());
    EXPECT_TRUE(preview_->notesOneImage());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFigures,
                         testing::Values(FiguresFailure{"TooShort", "short.bin", std::string(10, 'x'),
                                                        "Read past end of file"},
                                         FiguresFailure{"Missing", "missing.bin", "", "File not found"}),
                         CaseName());

} // namespace
} // namespace rm4::test
