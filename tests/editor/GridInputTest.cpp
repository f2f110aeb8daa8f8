// The grid from the keyboard and by dragging, Undo back to the glyph as it
// was shown or written, and the keys of Next, Previous and Write. Keyboard
// and drag edits follow the rules of a click: the same colours, checks,
// flags and steps of the history.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rm4::test {
namespace {

class GridInput : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A key to whatever has the focus, as the keyboard sends it.
    static void key(QKeyCombination combination)
    {
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
    }

    // Into the grid as the keyboard gets there: Tab from the last button.
    void tabToGrid()
    {
        window.findChild<QPushButton*>(QStringLiteral("BDUMP"))->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
    }

    QAction* action(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }

    // How many steps Undo can take back, taken back and done again.
    int undoSteps()
    {
        int steps = 0;
        for (; action("MUNDO")->isEnabled(); ++steps)
            action("MUNDO")->trigger();
        for (int i = 0; i < steps; ++i)
            action("MREDO")->trigger();
        return steps;
    }

    QPoint centre(int row, int column) const
    {
        const DotShape* shape = dot(row, column);
        return shape->mapTo(&window, shape->rect().center());
    }
};

// ---- Keyboard editing ----

struct KeyboardCase {
    const char* name;
    friend void PrintTo(const KeyboardCase& c, std::ostream* out) { *out << c.name; }
    std::vector<Qt::Key> moves; // once the grid has the focus
    GridPicture grid;
    int undoSteps;
    const char* addrLabel;
};

class KeyboardEditing : public GridInput, public testing::WithParamInterface<KeyboardCase> {};

TEST_P(KeyboardEditing, MovesTheFocusWithTheArrowsAndSpaceClicks)
{
    const KeyboardCase& c = GetParam();
    tabToGrid();
    ASSERT_EQ(QApplication::focusWidget(), dot(1, 1));
    for (const Qt::Key move : c.moves)
        key(move);

    EXPECT_EQ(grid(), JoinRows(c.grid));
    EXPECT_EQ(text("LERROR"), grid().find('R') != std::string::npos ? SpacingErrorText : QString());
    EXPECT_EQ(text("Laddr"), QString::fromLatin1(c.addrLabel));
    EXPECT_EQ(undoSteps(), c.undoSteps);
    EXPECT_EQ(window.fontBuf(), TBuf{});
    EXPECT_TRUE(dialogs.calls().empty());
}

constexpr Qt::Key Up = Qt::Key_Up;
constexpr Qt::Key Down = Qt::Key_Down;
constexpr Qt::Key Left = Qt::Key_Left;
constexpr Qt::Key Right = Qt::Key_Right;
constexpr Qt::Key Space = Qt::Key_Space;

INSTANTIATE_TEST_SUITE_P(
    Moves, KeyboardEditing,
    testing::Values(
        KeyboardCase{
            "SpaceOnTheFirstDot",
            {Space},
            {"#........", ".........", ".........", ".........", ".........", ".........", ".........", "--------."},
            1,
            "$00 *"},
        KeyboardCase{
            "ArrowsThenSpace",
            {Right, Right, Down, Space},
            {".........", "..#......", ".........", ".........", ".........", ".........", ".........", "--------."},
            1,
            "$00 *"},
        KeyboardCase{
            "NeighboursTurnRed",
            {Space, Right, Space},
            {"RR.......", ".........", ".........", ".........", ".........", ".........", ".........", "--------."},
            2,
            "$00 *"},
        // As two clicks: the glyph is as before, the mark stays.
        KeyboardCase{"SpaceTwice", {Space, Space}, EmptyGrid, 2, "$00 *"},
        KeyboardCase{
            "TheEdgesHold",
            {Left,  Up,    Space, Down,  Down,  Down,  Down,  Down,  Down,  Down, Down,
             Right, Right, Right, Right, Right, Right, Right, Right, Right, Space},
            {"#........", ".........", ".........", ".........", ".........", ".........", ".........", "--------B"},
            2,
            "$00 *"},
        KeyboardCase{
            "ADisabledDotDoesNothing", {Down, Down, Down, Down, Down, Down, Down, Space}, EmptyGrid, 0, "$00"}),
    CaseName());

// The frame of the focused dot, in the palette's highlight colour: drawn
// when the focus came from the keyboard, not after a click, until a key is
// pressed.
TEST_F(GridInput, TheFocusedDotIsFramedWhenReachedByTheKeyboard)
{
    const auto framed = [](DotShape* shape) {
        const QImage picture = shape->grab().toImage();
        return QColor(picture.pixel(0, 0)) == shape->palette().color(QPalette::Highlight);
    };
    tabToGrid();
    EXPECT_TRUE(framed(dot(1, 1)));
    key(Right);
    EXPECT_FALSE(framed(dot(1, 1)));
    EXPECT_TRUE(framed(dot(1, 2)));
    key(Qt::Key_Tab); // on to the dump box
    EXPECT_FALSE(framed(dot(1, 2)));

    click(3, 3);
    EXPECT_EQ(QApplication::focusWidget(), dot(3, 3));
    EXPECT_FALSE(framed(dot(3, 3)));
    key(Down);
    EXPECT_TRUE(framed(dot(4, 3)));
}

// ---- Drag to paint ----

using Path = std::vector<std::pair<int, int>>; // (row, column) of the dots passed, in order

struct DragCase {
    const char* name;
    friend void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }
    Path clicks; // before the drag
    Path path; // pressed on the first, moved from centre to centre, released on the last
    GridPicture grid;
    int undoSteps;
    const char* undoText;
};

class DragPainting : public GridInput, public testing::WithParamInterface<DragCase> {};

TEST_P(DragPainting, GivesEveryDotPassedTheStateTheFirstTookInOneStep)
{
    const DragCase& c = GetParam();
    for (const auto& [row, column] : c.clicks)
        click(row, column);
    QWindow* handle = window.windowHandle();
    const auto [firstRow, firstColumn] = c.path.front();
    QTest::mousePress(handle, Qt::LeftButton, {}, centre(firstRow, firstColumn));
    for (const auto& [row, column] : c.path)
        QTest::mouseMove(handle, centre(row, column));
    const auto [lastRow, lastColumn] = c.path.back();
    QTest::mouseRelease(handle, Qt::LeftButton, {}, centre(lastRow, lastColumn));

    EXPECT_EQ(grid(), JoinRows(c.grid));
    EXPECT_EQ(text("LERROR"), grid().find('R') != std::string::npos ? SpacingErrorText : QString());
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
    EXPECT_EQ(action("MUNDO")->text(), QString::fromLatin1(c.undoText));
    EXPECT_EQ(undoSteps(), c.undoSteps);
    EXPECT_EQ(window.fontBuf(), TBuf{});
}

INSTANTIATE_TEST_SUITE_P(Paths, DragPainting,
                         testing::Values(DragCase{"DownAColumn",
                                                  {},
                                                  {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}},
                                                  {".#.......", ".#.......", ".#.......", ".#.......", ".#.......",
                                                   ".#.......", ".#.......", "--------."},
                                                  1,
                                                  "&Undo drag"},
                                         // The spacing check runs as the dots change.
                                         DragCase{"AlongARow",
                                                  {},
                                                  {{4, 3}, {4, 4}, {4, 5}},
                                                  {".........", ".........", ".........", "..RRR....", ".........",
                                                   ".........", ".........", "--------."},
                                                  1,
                                                  "&Undo drag"},
                                         DragCase{"Diagonally",
                                                  {},
                                                  {{1, 1}, {2, 2}, {3, 3}, {2, 4}},
                                                  {"#........", ".#.#.....", "..#......", ".........", ".........",
                                                   ".........", ".........", "--------."},
                                                  1,
                                                  "&Undo drag"},
                                         // Pressed on a dot that is on: the dots passed go off.
                                         DragCase{"Erasing",
                                                  {{1, 5}, {2, 5}, {3, 5}, {5, 5}},
                                                  {{2, 5}, {3, 5}, {4, 5}, {5, 5}},
                                                  {"....#....", ".........", ".........", ".........", ".........",
                                                   ".........", ".........", "--------."},
                                                  5,
                                                  "&Undo drag"},
                                         // Disabled dots stay as they are; the mark dot takes the mark.
                                         DragCase{"OverTheMarkRow",
                                                  {},
                                                  {{7, 7}, {8, 7}, {8, 8}, {8, 9}},
                                                  {".........", ".........", ".........", ".........", ".........",
                                                   ".........", "......#..", "--------B"},
                                                  1,
                                                  "&Undo drag"},
                                         // Reaching no other dot, the drag is the click.
                                         DragCase{"OnOneDot",
                                                  {},
                                                  {{3, 3}, {3, 3}},
                                                  {".........", ".........", "..#......", ".........", ".........",
                                                   ".........", ".........", "--------."},
                                                  1,
                                                  "&Undo dot"}),
                         CaseName());

TEST_F(GridInput, LeavingTheDotAndComingBackWithoutReachingAnotherIsTheClick)
{
    QWindow* handle = window.windowHandle();
    const QPoint start = centre(3, 3);
    QTest::mousePress(handle, Qt::RightButton, {}, start);
    QTest::mouseMove(handle, start + QPoint(0, (centre(4, 3).y() - start.y()) / 2)); // between the rows
    QTest::mouseMove(handle, start + QPoint(2, 1));
    QTest::mouseRelease(handle, Qt::RightButton, {}, start + QPoint(2, 1));
    EXPECT_EQ(grid(),
              JoinRows({".........", ".........", "..#......", ".........", ".........", ".........", ".........",
                        "--------."}));
    EXPECT_EQ(action("MUNDO")->text(), QStringLiteral("&Undo dot"));
}

// ---- Undo back to the glyph as it was shown or written ----

struct UneditedCase {
    const char* name;
    friend void PrintTo(const UneditedCase& c, std::ostream* out) { *out << c.name; }
    std::vector<const char*> actions; // "dot", "other dot", "MUNDO", "MREDO", "Write", "Clear"
    const char* addrLabel;
    Flags flags;
    bool nextAsks; // whether Next asks "Character not yet written. Write?"
};

class UndoToUnedited : public GridInput, public testing::WithParamInterface<UneditedCase> {};

TEST_P(UndoToUnedited, TakesBackTheFlagsAndTheMark)
{
    const UneditedCase& c = GetParam();
    press("BNEXT");
    for (const std::string act : c.actions) {
        if (act == "dot") {
            click(1, 1);
        } else if (act == "other dot") {
            click(2, 2);
        } else if (act == "Write") {
            press("BWRITE");
        } else if (act == "Clear") {
            dialogs.answerYesNo(true);
            press("BCLEAR");
        } else {
            action(act.c_str())->trigger();
        }
    }
    dialogs.clearCalls();
    EXPECT_EQ(text("Laddr"), QString::fromLatin1(c.addrLabel));
    EXPECT_EQ(currentFlags(), c.flags);

    if (c.nextAsks)
        dialogs.answerYesNo(false);
    press("BNEXT");
    EXPECT_EQ(dialogs.calls(), c.nextAsks ? std::vector{WritePrompt} : std::vector<ScriptedDialogs::Call>{});
    EXPECT_EQ(window.addr(), 18);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, UndoToUnedited,
    testing::Values(
        UneditedCase{"UndoneClick", {"dot", "MUNDO"}, "$09", {false, false, false, false}, false},
        UneditedCase{"ClickedTwice", {"dot", "dot"}, "$09 *", {true, false, false, false}, true},
        UneditedCase{"UndoneAndRedone", {"dot", "MUNDO", "MREDO"}, "$09 *", {true, false, false, false}, true},
        UneditedCase{"UndoneClear", {"Clear", "MUNDO"}, "$09", {false, false, false, false}, false},
        UneditedCase{
            "BackToTheWrite", {"dot", "Write", "other dot", "MUNDO"}, "$09", {false, true, true, false}, false},
        // Write is no step: Undo goes back past it to a glyph
        // that is not the one written.
        UneditedCase{"PastTheWrite", {"dot", "Write", "MUNDO"}, "$09 *", {true, false, true, false}, true},
        UneditedCase{
            "PastTheWriteAndBack", {"dot", "Write", "MUNDO", "MREDO"}, "$09", {false, true, true, false}, false}),
    CaseName());

// ---- The keys of Next, Previous and Write ----

struct ButtonKeyCase {
    const char* name;
    friend void PrintTo(const ButtonKeyCase& c, std::ostream* out) { *out << c.name; }
    Path clicks; // on slot $09, before the key
    QKeyCombination key;
    std::optional<bool> answer; // to the write prompt; none: no prompt
    int addr;
    GlyphBytes storedAt9;
};

class ButtonKeys : public GridInput, public testing::WithParamInterface<ButtonKeyCase> {};

TEST_P(ButtonKeys, RunTheirButtonsPromptsIncluded)
{
    const ButtonKeyCase& c = GetParam();
    press("BNEXT");
    // Without clicks the focus is in the dump box, which leaves these keys
    // to the window.
    memo()->setFocus();
    for (const auto& [row, column] : c.clicks)
        click(row, column);
    if (c.answer)
        dialogs.answerYesNo(*c.answer);
    key(c.key);

    EXPECT_EQ(dialogs.calls(), c.answer ? std::vector{WritePrompt} : std::vector<ScriptedDialogs::Call>{});
    EXPECT_EQ(window.addr(), c.addr);
    EXPECT_EQ(slotBytes(9), c.storedAt9);
    EXPECT_EQ(memo()->toPlainText(), QString());
}

constexpr GlyphBytes NothingAt9{};
constexpr GlyphBytes DotAt9{0x80, 0, 0, 0, 0, 0, 0, 0, 0x01};
constexpr GlyphBytes MarkAt9{0, 0, 0, 0, 0, 0, 0, 0, 0x01};
constexpr QKeyCombination PageDown = Qt::Key_PageDown;
constexpr QKeyCombination PageUp = Qt::Key_PageUp;

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKeys,
    testing::Values(
        ButtonKeyCase{"PageDownIsNext", {}, PageDown, std::nullopt, 18, NothingAt9},
        ButtonKeyCase{"PageDownAskedNo", {{1, 1}}, PageDown, false, 18, NothingAt9},
        ButtonKeyCase{"PageDownAskedYes", {{1, 1}}, PageDown, true, 18, DotAt9},
        ButtonKeyCase{"PageDownAskedYesAPairStays", {{1, 1}, {1, 2}}, PageDown, true, 9, NothingAt9},
        ButtonKeyCase{"PageUpIsPrevious", {}, PageUp, std::nullopt, 0, NothingAt9},
        ButtonKeyCase{"PageUpAskedNo", {{1, 1}}, PageUp, false, 0, NothingAt9},
        ButtonKeyCase{"CtrlReturnIsWrite", {{1, 1}}, Qt::CTRL | Qt::Key_Return, std::nullopt, 9, DotAt9},
        ButtonKeyCase{"CtrlReturnWithoutEdits", {}, Qt::CTRL | Qt::Key_Return, std::nullopt, 9, MarkAt9},
        ButtonKeyCase{"CtrlEnterIsWrite", {{1, 1}}, Qt::CTRL | Qt::Key_Enter, std::nullopt, 9, DotAt9},
        ButtonKeyCase{
            "CtrlReturnRefusesAPair", {{1, 1}, {1, 2}}, Qt::CTRL | Qt::Key_Return, std::nullopt, 9, NothingAt9}),
    CaseName());

TEST_F(GridInput, TheButtonsTooltipsNameTheirKeys)
{
    const std::pair<const char*, QKeySequence> keys[]
        = {{"BNEXT", Qt::Key_PageDown}, {"BPREV", Qt::Key_PageUp}, {"BWRITE", Qt::CTRL | Qt::Key_Return}};
    for (const auto& [name, sequence] : keys) {
        const QString tip = window.findChild<QPushButton*>(QString::fromLatin1(name))->toolTip();
        EXPECT_TRUE(tip.contains(sequence.toString(QKeySequence::NativeText))) << name << ": " << tip.toStdString();
    }
}

// A prompt or dialog over the editor takes the keys for itself.
TEST_F(GridInput, TheKeysDoNothingInADialog)
{
    click(1, 1);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("A question"),
                    QMessageBox::Yes | QMessageBox::No, &window);
    box.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    for (const QKeyCombination combination : {PageDown, PageUp, Qt::CTRL | Qt::Key_Return})
        QTest::keyClick(&box, combination.key(), combination.keyboardModifiers());
    box.done(QMessageBox::No);
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(window.fontBuf(), TBuf{});
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
}

} // namespace
} // namespace rm4::test
