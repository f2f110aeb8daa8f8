// The View menu's windows beside the editor: the all-glyphs window's marks,
// words and highlight, how it follows Write and Load and jumps to a slot;
// the print preview's codes, errors and page, and how it follows Write.
#include "image/CodeLabels.h"
#include "image/DotColours.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tool/Check.h"
#include "tool/SlotLabels.h"
#include "ui/GlyphPainter.h"
#include "views/AllGlyphsWindow.h"
#include "views/PrintPreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>

#include <optional>

namespace rm4::test {
namespace {

using Calls = std::vector<ScriptedDialogs::Call>;

// QImage::pixel returns opaque colours with 0xFF in the top byte, so a plain 24-bit constant would
// never match. 0x308CC6 becomes 0xFF308CC6.
QRgb Rgb(std::uint32_t rgb) { return 0xFF000000U | rgb; }

// Bounds on the three channels accept a range of strong reds. White has enough red, but fails on
// green and blue.
bool Reddish(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120; }

class ViewWindows : public EditorFixture {
protected:
    void trigger(const char* action)
    {
        auto* item = window.findChild<QAction*>(QString::fromLatin1(action));
        // A fatal check in a helper leaves only the helper, and the calling test runs on. That is
        // why open() looks at the window for itself afterwards.
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }

    // Triggers the menu item and waits for the window it opens.
    template <class Window>
    Window* open(const char* action, Window* (TZAZIREZI::*opened)() const)
    {
        trigger(action);
        Window* shown = (window.*opened)();
        // ASSERT_NE needs a function that returns void, so this one records the failure and
        // returns the null pointer. Tests have to check the result before they use it.
        EXPECT_NE(shown, nullptr) << action;
        if (shown != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown)) << action;
        }
        return shown;
    }

    AllGlyphsWindow* openAllGlyphs() { return open("MALL", &TZAZIREZI::allGlyphsWindow); }
    PrintPreviewWindow* openPreview() { return open("MPREVIEW", &TZAZIREZI::printPreviewWindow); }

    void load(const TBuf& image)
    {
        // The answer is queued before the menu item is triggered, because the file dialog is
        // answered while trigger() runs. A later load in the same test uses the same file name
        // again.
        dialogs.answerOpen(QString::fromStdString(dir_.writeBytes("font.bin", image)));
        trigger("MLOAD");
    }

    TempDir dir_;
};

// ---- All glyphs ----

struct MarkCase {
    const char* name;
    // One byte per column, with row 1 in the top bit: 0x80 is row 1, 0x40 row 2 and 0x01 row 8. In
    // the ninth byte 0x01 is the end-of-character mark.
    GlyphBytes bytes; // slot 5, $2D
    std::optional<ProblemKind> problem; // the one problem check finds, if any
    DotPos dot; // a dot whose centre shows the mark
    std::uint32_t rgb; // the colour at that centre
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class SlotMarks : public ViewWindows, public testing::WithParamInterface<MarkCase> {};

TEST_P(SlotMarks, ShowTheProblemsCheckFindsInPictureAndWords)
{
    const MarkCase& c = GetParam();
    TBuf image{};
    // Without its mark a slot counts as a problem, so the others are marked first. Then the slot
    // under test alone decides how many problems check finds.
    for (int slot = 0; slot < SlotCount; ++slot)
        image[static_cast<std::size_t>(SlotAddr(slot) + Columns - 1)] = 0x01; // every slot marked
    // Address 45 is slot 5. All nine of its bytes are replaced, the mark just set among them,
    // which is how MissingMark gets a slot without one.
    StoreGlyph(image, 45, c.bytes);
    load(image);
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);

    const SlotCellView* cell = all->cell(5);
    const std::vector<Problem> problems = CheckImage(image);
    // Guards the case itself: the table must describe an image with exactly one problem, or none,
    // before problems[0] is read.
    ASSERT_EQ(problems.size(), c.problem ? 1U : 0U);
    const QString words = c.problem ? QString::fromStdString(DescribeProblem(problems[0]))
                                    : QString::fromStdString(SlotTitle(5) + ": ok");
    // The expected words come from the same functions the check uses, so the window may not word a
    // problem in its own way.
    EXPECT_EQ(cell->toolTip(), words);
    EXPECT_EQ(cell->accessibleDescription(), words);

    const QImage& picture = cell->picture();
    const double scale = all->cellScale();
    // The sampling points below are worked out from the scale, so they are right only if the
    // picture has the size that goes with it.
    ASSERT_EQ(picture.size(), SlotCellSize(scale));
    EXPECT_EQ(picture.pixel(SlotCellDotCentre(c.dot.row, c.dot.column, scale).toPoint()), Rgb(c.rgb));
    // A slot that breaks a rule is framed in red, left of its dots.
    const QPointF row4 = SlotCellDotCentre(4, 1, scale);
    bool framed = false;
    // The scan runs along the middle of row 4 and stops a pixel short of the first dot's left
    // edge, so that no dot's colour is taken for the frame.
    for (int x = 0; x < row4.x() - DotDiameter * scale / 2 - 1; ++x)
        framed = framed || Reddish(picture.pixel(x, qRound(row4.y())));
    EXPECT_EQ(framed, c.problem.has_value());
    // The other slots are clean.
    EXPECT_EQ(all->cell(4)->toolTip(), QString::fromStdString(SlotTitle(4) + ": ok"));
}

// Pair sets 0x40 in the second and third bytes, so row 2 has dots in columns 2 and 3, and the
// first of them is sampled. MissingMark samples row 8 of column 9, where the mark belongs.
// StrayBit sets the same lowest bit in column 1, where row 8 has no usable dot.
INSTANTIATE_TEST_SUITE_P(
    Images, SlotMarks,
    testing::Values(
        MarkCase{"Clean", {0x80, 0, 0, 0, 0, 0, 0, 0, 0x01}, std::nullopt, {1, 1}, DotOnRgb},
        MarkCase{"Pair", {0, 0x40, 0x40, 0, 0, 0, 0, 0, 0x01}, ProblemKind::AdjacentDots, {2, 2}, DotErrorRgb},
        MarkCase{"MissingMark", {0x80, 0, 0, 0, 0, 0, 0, 0, 0}, ProblemKind::MissingMark, {8, 9}, DotMissingMarkRgb},
        // The stray bit's ink in the disabled dot's centre.
        MarkCase{"StrayBit", {0x01, 0, 0, 0, 0, 0, 0, 0, 0x01}, ProblemKind::StrayBit, {8, 1}, DotOnRgb}),
    CaseName());

TEST_F(ViewWindows, EveryCellIsNamedByItsAddressAndDrawnAsTheSharedPainterDrawsIt)
{
    TBuf image{};
    // Slot 2, at address 18, gets two adjacent dots and its mark, while the rest stay empty and
    // unmarked. The comparison so covers cells drawn with different problems.
    StoreGlyph(image, 18, {0, 0x40, 0x40, 0, 0, 0, 0, 0, 0x01});
    load(image);
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const SlotCellView* cell = all->cell(slot);
        EXPECT_TRUE(cell->accessibleName().startsWith(QString::fromStdString(AddressLabel(SlotAddr(slot), false))))
            << cell->accessibleName().toStdString();
        const double scale = all->cellScale();
        const SlotCellText text{QString::fromStdString(SlotHeading(slot)), QString::fromStdString(CodeLabel(slot))};
        // grab() is not const, hence the cast. Images of different formats never compare equal, so
        // the grab is converted before it is compared.
        const QImage shown = const_cast<SlotCellView*>(cell)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Cutting out the picture's rectangle leaves the border aside, where the highlight and the
        // focus ring are drawn.
        EXPECT_EQ(shown.copy(QRect(cell->pictureOrigin(), cell->picture().size())),
                  RenderSlotCell(SlotPicture(image, SlotAddr(slot)), text, scale))
            << slot;
    }
}

TEST_F(ViewWindows, AllGlyphsFollowsWriteAndLoadButNotUnwrittenEdits)
{
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    // A copy, so it keeps the old pixels when the cell gets a new picture.
    const QImage empty = all->cell(0)->picture();
    const QPoint topLeft = SlotCellDotCentre(1, 1, all->cellScale()).toPoint();
    EXPECT_EQ(empty.pixel(topLeft), Rgb(DotOffRgb));

    click(1, 1);
    // The click has changed the glyph in the editor only. The whole picture must still be the old
    // one until Write stores the glyph in the image.
    EXPECT_EQ(all->cell(0)->picture(), empty);
    press("BWRITE");
    EXPECT_EQ(all->cell(0)->picture().pixel(topLeft), Rgb(DotOnRgb));

    TBuf loaded{};
    StoreGlyph(loaded, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0x01});
    // The write above changed the image, so Load asks about saving it before it opens the file.
    // The answer has to be queued before load() triggers the menu item.
    dialogs.answerYesNo(false); // the image is not saved first
    load(loaded);
    EXPECT_EQ(all->cell(0)->picture().pixel(topLeft), Rgb(DotOffRgb));
    EXPECT_EQ(all->cell(0)->toolTip(), QString::fromStdString(SlotTitle(0) + ": ok"));
}

TEST_F(ViewWindows, AllGlyphsHighlightsTheShownSlotAndClosesOnEscape)
{
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->cell(0)->highlighted());
    press("BNEXT");
    EXPECT_FALSE(all->cell(0)->highlighted());
    EXPECT_TRUE(all->cell(1)->highlighted());

    QTest::keyClick(all, Qt::Key_Escape);
    EXPECT_FALSE(all->isVisible());
    trigger("MALL"); // shown again, the same window
    // The window is kept while hidden, so pointers to it and its cells stay good after Escape.
    EXPECT_EQ(window.allGlyphsWindow(), all);
    EXPECT_TRUE(all->isVisible());
}

TEST_F(ViewWindows, AllGlyphsScrollsOverTheWholeWindowAsTheUserSizesIt)
{
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    const auto* area = all->findChild<QScrollArea*>(QStringLiteral("AllGlyphsArea"));
    ASSERT_NE(area, nullptr);
    // Both sizes are worked out before the loop starts, so they are a half and three quarters of
    // the opening size, and the second does not depend on the first.
    for (const QSize size : {all->size() / 2, all->size() * 3 / 4}) {
        all->resize(size);
        // Lets pending layout and resize events run before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(area->geometry(), all->rect());
    }
}

struct JumpCase {
    const char* name;
    bool edited; // the shown glyph has unwritten edits
    // Without a value no answer is queued and no prompt may appear.
    std::optional<bool> answer; // to the write prompt
    bool byKey; // Enter instead of a double-click
    // Also steers the test: 0 stands for a jump that is refused, and makes it draw a glyph that
    // cannot be written.
    int addr; // shown afterwards
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class Jump : public ViewWindows, public testing::WithParamInterface<JumpCase> {};

TEST_P(Jump, ShowsTheSlotAskingFirstAboutUnwrittenEditsAsNextDoes)
{
    const JumpCase& c = GetParam();
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    if (c.edited) {
        click(2, 1);
        // With the dot at row 2, column 1 this makes two neighbours in a row, the same fault as
        // AdjacentDots.
        if (c.addr == 0)
            click(2, 2); // a pair: Write refuses the glyph and the editor stays
    }
    if (c.answer)
        dialogs.answerYesNo(*c.answer);
    SlotCellView* target = all->cell(5);
    if (c.byKey) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
    } else {
        DoubleClick(target);
    }
    // The full list of calls is compared, so a second prompt, or one without edits, fails as well.
    EXPECT_EQ(dialogs.calls(), c.answer ? Calls{WritePrompt} : Calls{});
    EXPECT_EQ(window.addr(), c.addr);
    // The highlight must agree with the editor in both outcomes: slot 5 after a jump to 45, slot 0
    // after a refusal.
    EXPECT_EQ(all->cell(SlotOfAddr(c.addr))->highlighted(), true);
}

// EditsNotWritten and EditsWritten both end at 45, since either answer lets the jump go on.
// WriteRefused answers yes as well, but its pair of dots keeps the editor at 0.
INSTANTIATE_TEST_SUITE_P(Cases, Jump,
                         testing::Values(JumpCase{"NoEdits", false, std::nullopt, false, 45},
                                         JumpCase{"NoEditsByEnter", false, std::nullopt, true, 45},
                                         JumpCase{"EditsNotWritten", true, false, false, 45},
                                         JumpCase{"EditsWritten", true, true, true, 45},
                                         JumpCase{"WriteRefused", true, true, false, 0}),
                         CaseName());

TEST_F(ViewWindows, WrittenEditsReachTheImageBeforeTheJump)
{
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    click(1, 1);
    dialogs.answerYesNo(true);
    DoubleClick(all->cell(3));
    // Row 1 of column 1 is the top bit of the slot's first byte, so the click at (1, 1) must have
    // stored 0x80 at address 0 before the editor went on to slot 3, at 3 * 9 = 27.
    EXPECT_EQ(window.fontBuf()[0], 0x80);
    EXPECT_EQ(window.addr(), 27);
}

// ---- Print preview ----

struct PreviewCase {
    const char* name;
    const char* text; // typed; a \b is the Backspace key
    // Used directly as the index in the variant box, so the numbers must follow the order of its
    // entries.
    int variant; // 0 it, 1 us
    const char* error; // nullptr: the text can be sent
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class PreviewTexts : public ViewWindows, public testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTexts, ListTheCodesRm4fontPreviewSends)
{
    const PreviewCase& c = GetParam();
    PrintPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    preview->variantBox()->setCurrentIndex(c.variant);
    QTest::keyClicks(preview->textField(), QString::fromUtf8(c.text));

    if (c.error != nullptr) {
        EXPECT_EQ(preview->error(), QString::fromUtf8(c.error));
        // A text that cannot be sent in full shows nothing of its valid part: "A#" gives no code
        // for the A either.
        EXPECT_EQ(preview->codes(), QString());
        EXPECT_TRUE(preview->page()->lines().empty());
        return;
    }
    // Read back from the field and not taken from the case, so the Backspace keys have already
    // done their work: "HELLO\b" is encoded as HELL.
    const std::string typed = preview->textField()->text().toStdString();
    const Transmission sent = EncodeText(typed, c.variant == 1 ? Variant::Us : Variant::Italian);
    EXPECT_EQ(preview->error(), QString());
    EXPECT_EQ(preview->codes(), QString::fromStdString(CodeListing(sent)));
    EXPECT_EQ(preview->notesOneImage(), PrintsFigures(sent));
    // The editor has one image, so it is passed for both image arguments.
    EXPECT_EQ(preview->page()->lines(), PrintedPictures(sent, window.fontBuf(), window.fontBuf()));
}

// Positions in the errors count characters from 1, not bytes. The degree sign is two bytes in
// UTF-8, but as the third character of its text it is reported as 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, PreviewTexts,
    testing::Values(PreviewCase{"Letters", "HELLO", 0, nullptr}, PreviewCase{"ShiftsBothWays", "A1B 2", 0, nullptr},
                    PreviewCase{"UsSigns", "$#&", 1, nullptr}, PreviewCase{"ItalianSigns", "+%;", 0, nullptr},
                    PreviewCase{"ItalianHasNoHash", "A#", 0,
                                "cannot send '#' (character 2): the Italian code has no such character"},
                    PreviewCase{"UsHasNoDegree", "AB\u00B0", 1,
                                "cannot send '\u00B0' (character 3): the US code has no such character"},
                    // Taking characters back takes back their codes, a shift too.
                    PreviewCase{"BackspaceTakesBackOneCode", "HELLO\b", 0, nullptr},
                    PreviewCase{"BackspaceTakesBackAFigureAndItsShift", "AB1\b", 0, nullptr},
                    PreviewCase{"WrapsAtTheLineWidth",
                                "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 THE QUICK BROWN FOX", 0,
                                nullptr}),
    CaseName());

TEST_F(ViewWindows, PreviewFollowsAWriteAndTheVariant)
{
    PrintPreviewWindow* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    QTest::keyClicks(preview->textField(), QStringLiteral("U$"));
    EXPECT_NE(preview->error(), QString()); // no $ in the Italian code
    // Changing the variant alone must encode the text again; nothing more is typed.
    preview->variantBox()->setCurrentIndex(1);
    EXPECT_EQ(preview->error(), QString());

    click(1, 1); // slot 0 prints U
    // The first picture of the first line is the U. Its dot is still off, because the preview
    // prints from the image and the click is not written yet.
    EXPECT_FALSE(preview->page()->lines().at(0).at(0).state(1, 1) == DotState::On);
    press("BWRITE");
    EXPECT_TRUE(preview->page()->lines().at(0).at(0).state(1, 1) == DotState::On);
}

} // namespace
} // namespace rm4::test
