// Showing a slot in the grid, and drawing on it with the mouse: toggling,
// the live spacing check, the unwritten-edit marker, and repainting only
// the dots whose colour changed.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include "image/ImageFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace rm4::test {
namespace {

// ---- Showing a slot ----

struct SlotCase {
    // Used twice: CaseName() forms the last part of the test's name from it, and PrintTo shows it
    // when a case fails.
    const char* name;
    // GoogleTest finds this friend through the argument's type and prints the short name in place
    // of a dump of the whole case.
    friend void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.name; }
    // One byte per column, with row 1 in bit 7 down to row 7 in bit 1. Bit 0 is row 8, where only
    // the ninth byte's bit is a dot, the mark. So 0x40 in the first two bytes lights row 2 in
    // columns 1 and 2.
    GlyphBytes bytes;
    // Eight rows of nine symbols: '.' is off, '#' on, 'R' on and in a spacing error, 'B' the mark
    // when on, '-' a disabled dot.
    GridPicture grid;
    // Whether LERROR shows the spacing message. It goes with the grid: true exactly in the cases
    // whose picture holds an 'R'.
    bool error;
};

// WithParamInterface adds the parameter to a fixture that already is a test class, so the window,
// the scripted dialogs and the helpers of EditorFixture stay available.
class ShowSlot : public EditorFixture, public testing::WithParamInterface<SlotCase> {};

// Loads an image holding the case's bytes, brings the flags into a mixed state, then shows the
// slot directly with DispChar. Whatever differs afterwards, apart from the display, was changed by
// showing the slot, which must change neither flags nor image.
TEST_P(ShowSlot, ColoursTheDotsFromTheBytesAndLeavesTheFlags)
{
    // The bytes reach the image as slot 1 of a file loaded with File, Load.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Value-initialised to zeros, so all slots but the one stored next are empty.
    TBuf image{};
    // The 9 is a byte offset, not a slot number: glyphs take nine bytes each, so slot 0 is bytes 0
    // to 8 and slot 1 starts at byte 9.
    StoreGlyph(image, 9, GetParam().bytes);
    const QString path = folder.filePath(QStringLiteral("slot.bin"));
    SaveImageFile(QFile::encodeName(path).toStdString(), image);
    // The answer has to be in place before the menu handler runs, because the handler asks for the
    // file name while it is loading.
    dialogs.answerOpen(path);
    window.MLOADClick();
    // An ASSERT, since the checks below mean nothing if the bytes did not arrive unchanged.
    ASSERT_EQ(window.fontBuf(), image);

    press("BWRITE"); // a written glyph and a modified image: flags that are not all false
    image[8] = 0x01; // the empty glyph written into slot 0 has its mark
    // Taken after Write and just before DispChar, so the later comparison covers DispChar alone.
    const Flags before = currentFlags();

    window.DispChar(9);

    // The picture checks the colours and dots() checks the on/off state. They are separate: both
    // dots of a red pair are simply on in dots().
    EXPECT_EQ(grid(), JoinRows(GetParam().grid));
    EXPECT_EQ(text("LERROR"), GetParam().error ? SpacingErrorText : QString());
    EXPECT_EQ(window.dots(), DecodeGlyph(image, 9));
    EXPECT_EQ(currentFlags(), before);
    // Also holds for bits that belong to disabled dots: the 0xFF of FullByteInColumn1 keeps its
    // bit 0 although row 8 shows '-' there.
    EXPECT_EQ(window.fontBuf(), image);
}

// The cases pin the bit order and the spacing rule. In RunOfThree, 0x10 in bytes 4 to 6 is bit 4,
// hence row 4, columns 4 to 6, and all three turn red. In PairInTheLastColumns, 0x03 is row 7 plus
// the mark, so column 9 joins the pair through bit 1 while bit 0 gives the 'B'.
INSTANTIATE_TEST_SUITE_P(Bytes, ShowSlot,
                         testing::Values(SlotCase{"Empty", {0, 0, 0, 0, 0, 0, 0, 0, 0}, EmptyGrid, false},
                                         SlotCase{"TopLeftAndMark",
                                                  {0x80, 0, 0, 0, 0, 0, 0, 0, 0x01},
                                                  {"#........", ".........", ".........", ".........", ".........",
                                                   ".........", ".........", "--------B"},
                                                  false},
                                         SlotCase{"FullByteInColumn1",
                                                  {0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
                                                  {"#........", "#........", "#........", "#........", "#........",
                                                   "#........", "#........", "--------."},
                                                  false},
                                         SlotCase{"Bit0InColumns1To8", {1, 1, 1, 1, 1, 1, 1, 1, 0}, EmptyGrid, false},
                                         SlotCase{"AdjacentPair",
                                                  {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0x01},
                                                  {".........", "RR.......", ".........", ".........", ".........",
                                                   ".........", ".........", "--------B"},
                                                  true},
                                         SlotCase{"RunOfThree",
                                                  {0, 0, 0, 0x10, 0x10, 0x10, 0, 0, 0},
                                                  {".........", ".........", ".........", "...RRR...", ".........",
                                                   ".........", ".........", "--------."},
                                                  true},
                                         SlotCase{"PairInTheLastColumns",
                                                  {0, 0, 0, 0, 0, 0, 0, 0x02, 0x03},
                                                  {".........", ".........", ".........", ".........", ".........",
                                                   ".........", ".......RR", "--------B"},
                                                  true}),
                         CaseName());

// ---- Clicking dots ----

using Clicks = std::vector<std::pair<int, int>>; // (row, column)

struct ClickCase {
    const char* name;
    friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }
    // Made in this order. A dot listed twice is switched on and then off again.
    Clicks clicks;
    GridPicture grid;
    bool error;
};

class ClickDots : public EditorFixture, public testing::WithParamInterface<ClickCase> {};

// The checks run once, after the last click. Intermediate states are covered by cases that share a
// beginning: OneDot, RightNeighbourMakesAPair and RightDotOfThePairOff are the same sequence, one
// click longer each time.
TEST_P(ClickDots, TogglesAndChecksAtEveryClick)
{
    for (const auto& [row, column] : GetParam().clicks)
        click(row, column);

    EXPECT_EQ(grid(), JoinRows(GetParam().grid));
    EXPECT_EQ(text("LERROR"), GetParam().error ? SpacingErrorText : QString());
    // The star marks an unwritten edit. It stays even when the clicks cancel out, as in
    // MarkOnAndOff, where the grid is empty again but the slot still counts as edited.
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
    // The first flag goes with the star; the other three must stay down. The outer parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(currentFlags(), (Flags{true, false, false, false}));
    EXPECT_EQ(window.fontBuf(), TBuf{}); // only Write touches the image
    EXPECT_TRUE(dialogs.calls().empty());
}

// Only neighbours in the same row are an error, and the whole grid is judged each time. In
// OnePairMendedOneLeft, the second click on (1, 2) leaves (1, 1) a plain '#', but (5, 5) and (5,
// 6) stay red and so the message stays. In LeftDotOfThePairOff, the remaining dot (3, 5) loses its
// red.
INSTANTIATE_TEST_SUITE_P(Sequences, ClickDots,
                         testing::Values(ClickCase{"OneDot",
                                                   {{3, 4}},
                                                   {".........", ".........", "...#.....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   false},
                                         ClickCase{"RightNeighbourMakesAPair",
                                                   {{3, 4}, {3, 5}},
                                                   {".........", ".........", "...RR....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   true},
                                         ClickCase{"RightDotOfThePairOff",
                                                   {{3, 4}, {3, 5}, {3, 5}},
                                                   {".........", ".........", "...#.....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   false},
                                         ClickCase{"LeftDotOfThePairOff",
                                                   {{3, 4}, {3, 5}, {3, 4}},
                                                   {".........", ".........", "....#....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   false},
                                         ClickCase{"RunOfThree",
                                                   {{3, 3}, {3, 4}, {3, 5}},
                                                   {".........", ".........", "..RRR....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   true},
                                         ClickCase{"RunOfThreeWithoutItsMiddle",
                                                   {{3, 3}, {3, 4}, {3, 5}, {3, 4}},
                                                   {".........", ".........", "..#.#....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   false},
                                         ClickCase{"ClickElsewhereKeepsThePairRed",
                                                   {{3, 4}, {3, 5}, {1, 1}},
                                                   {"#........", ".........", "...RR....", ".........", ".........",
                                                    ".........", ".........", "--------."},
                                                   true},
                                         ClickCase{"OnePairMendedOneLeft",
                                                   {{1, 1}, {1, 2}, {5, 5}, {5, 6}, {1, 2}},
                                                   {"#........", ".........", ".........", ".........", "....RR...",
                                                    ".........", ".........", "--------."},
                                                   true},
                                         ClickCase{"VerticalNeighboursAllowed",
                                                   {{3, 4}, {4, 4}},
                                                   {".........", ".........", "...#.....", "...#.....", ".........",
                                                    ".........", ".........", "--------."},
                                                   false},
                                         ClickCase{"DiagonalNeighboursAllowed",
                                                   {{3, 4}, {4, 5}, {4, 3}},
                                                   {".........", ".........", "...#.....", "..#.#....", ".........",
                                                    ".........", ".........", "--------."},
                                                   false},
                                         ClickCase{"MarkOn",
                                                   {{8, 9}},
                                                   {".........", ".........", ".........", ".........", ".........",
                                                    ".........", ".........", "--------B"},
                                                   false},
                                         ClickCase{"MarkOnAndOff", {{8, 9}, {8, 9}}, EmptyGrid, false},
                                         ClickCase{"MarkNeverRed",
                                                   {{7, 8}, {7, 9}, {8, 9}},
                                                   {".........", ".........", ".........", ".........", ".........",
                                                    ".........", ".......RR", "--------B"},
                                                   true}),
                         CaseName());

struct ButtonCase {
    const char* name;
    friend void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
};

class AnyButton : public EditorFixture, public testing::WithParamInterface<ButtonCase> {};

// Clicks the same dot twice with the same button and keys: the first click must switch it on, the
// second off.
TEST_P(AnyButton, TogglesADot)
{
    click(2, 6, GetParam().button, GetParam().keys);
    EXPECT_EQ(DotSymbol(dot(2, 6)->colour()), '#');
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
    click(2, 6, GetParam().button, GetParam().keys);
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
}

// The last case joins two modifier keys with a button other than the left one, so neither the
// button nor held keys may alter what a click does.
INSTANTIATE_TEST_SUITE_P(Buttons, AnyButton,
                         testing::Values(ButtonCase{"Left", Qt::LeftButton, Qt::NoModifier},
                                         ButtonCase{"Right", Qt::RightButton, Qt::NoModifier},
                                         ButtonCase{"MiddleWithShiftAndControl", Qt::MiddleButton,
                                                    Qt::ShiftModifier | Qt::ControlModifier}),
                         CaseName());

using DisabledDots = EditorFixture;

// Each disabled dot gets a left and a right click. Two toggles would cancel out in the grid, so
// the star and the flags are checked too, since they would keep the trace of an edit.
TEST_F(DisabledDots, IgnoreEveryClick)
{
    // The rm4:: is needed: plain DisabledDots would name the fixture alias declared above, not the
    // list of dot numbers.
    for (int dot : rm4::DisabledDots) {
        const DotPos pos = DotPosition(dot);
        click(pos.row, pos.column);
        click(pos.row, pos.column, Qt::RightButton);
    }
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(currentFlags(), (Flags{false, false, false, false}));
}

// ---- Repainting ----

// Counts the paint events each dot receives.
class PaintCounter : public QObject {
public:
    // Qt calls this before the watched dot handles the event, for each dot the counter is
    // installed on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        // False passes the event on, so the dot still paints itself and counting does not change
        // what is measured.
        return false;
    }
    // Keyed by the dot's address. A dot that was never painted has no entry, and looking it up
    // with [] yields 0.
    std::map<QObject*, int> counts;
};

struct RepaintCase {
    const char* name;
    friend void PrintTo(const RepaintCase& c, std::ostream* out) { *out << c.name; }
    // Setup clicks, painted before counting starts.
    Clicks before;
    // The one click whose repaints are counted.
    std::pair<int, int> click;
    std::set<int> repainted; // dot numbers
};

class Repaint : public EditorFixture, public testing::WithParamInterface<RepaintCase> {};

// The order matters: setup clicks, their painting, then the filters, then the measured click.
// Filters installed earlier would count paints caused by the setup.
TEST_P(Repaint, OnlyDotsWhoseColourChanged)
{
    for (const auto& [row, column] : GetParam().before)
        click(row, column);
    QCoreApplication::processEvents(); // paint what the setup changed

    PaintCounter counter;
    for (DotShape* shape : window.shapes())
        shape->installEventFilter(&counter);
    click(GetParam().click.first, GetParam().click.second);
    // Qt delivers scheduled repaints as events, so the queue is run before the counts are read.
    QCoreApplication::processEvents();

    std::set<int> repainted;
    for (DotShape* shape : window.shapes()) {
        const int paints = counter.counts[shape];
        // The set below only tells whether a dot was painted; this also fails when one click
        // paints the same dot twice.
        EXPECT_LE(paints, 1) << "dot " << shape->number();
        if (paints > 0)
            repainted.insert(shape->number());
    }
    // Equality works both ways: a needless repaint fails as well as a missing one.
    EXPECT_EQ(repainted, GetParam().repainted);
}

// Making a pair repaints two dots, because (3, 4) turns from plain to red when (3, 5) comes on;
// breaking it turns (3, 4) back. With the pair already red, a click on (1, 1) repaints dot 1
// alone, as the pair's colour stays the same.
INSTANTIATE_TEST_SUITE_P(
    Clicks, Repaint,
    testing::Values(RepaintCase{"OneDot", {}, {1, 1}, {1}},
                    RepaintCase{"MakingAPair", {{3, 4}}, {3, 5}, {DotNumber(3, 4), DotNumber(3, 5)}},
                    RepaintCase{"BreakingAPair", {{3, 4}, {3, 5}}, {3, 5}, {DotNumber(3, 4), DotNumber(3, 5)}},
                    RepaintCase{"ElsewhereWhileAPairIsRed", {{3, 4}, {3, 5}}, {1, 1}, {1}},
                    RepaintCase{"Mark", {}, {8, 9}, {MarkDot}}),
    CaseName());

// ---- Painting ----

TEST(DotPicture, FollowsTheStateAndTheSize) { ExpectDotPicturesFollowStateAndSize(); }

} // namespace
} // namespace rm4::test
