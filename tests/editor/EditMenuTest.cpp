// The Edit menu: Undo and Redo through the slot's history, the transforms,
// the glyph clipboard in rm4font's glyph text, their keys, and which items
// are greyed. Every item but Copy is a grid edit: the grid, the flags, the
// error line and the address marker change as for a click, the image never.
#include "image/ImageFile.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tool/GlyphText.h"
#include "tool/ImageFormats.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTextCursor>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rm4::test {
namespace {

using Clicks = std::vector<std::pair<int, int>>; // (row, column)

// A dot in the corner, a pair in error, a dot by the mark, and the mark.
const Clicks Drawn{{1, 1}, {3, 4}, {3, 5}, {7, 9}, {8, 9}};
constexpr GridPicture DrawnPicture{
    "#........", ".........", "...RR....", ".........", ".........", ".........", "........#", "--------B",
};

class EditMenu : public EditorFixture {
protected:
    QAction* action(const char* name) const { return window.findChild<QAction*>(QString::fromLatin1(name)); }

    void trigger(const char* name)
    {
        QAction* item = action(name);
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }

    bool enabled(const char* name) const { return action(name)->isEnabled(); }

    void draw(const Clicks& clicks)
    {
        for (const auto& [row, column] : clicks)
            click(row, column);
    }

    QMenu* editMenu() const { return window.findChild<QMenu*>(QStringLiteral("MEDIT")); }

    // The Edit menu opened and closed again.
    void openEditMenu()
    {
        editMenu()->popup(window.mapToGlobal(QPoint(0, 0)));
        editMenu()->hide();
    }

    // Which of the items are available while the Edit menu is open.
    std::vector<std::pair<std::string, bool>> availableInMenu()
    {
        editMenu()->popup(window.mapToGlobal(QPoint(0, 0)));
        std::vector<std::pair<std::string, bool>> available;
        for (QAction* item : editMenu()->actions()) {
            if (!item->isSeparator())
                available.emplace_back(item->objectName().toStdString(), item->isEnabled());
        }
        editMenu()->hide();
        return available;
    }

    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }

    // An edit of the grid shown, not yet written, and nothing else.
    void expectUnwrittenEdit(const GridPicture& picture, bool spacingError)
    {
        EXPECT_EQ(grid(), JoinRows(picture));
        EXPECT_EQ(text("LERROR"), spacingError ? SpacingErrorText : QString());
        EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));
        EXPECT_EQ(currentFlags(), (Flags{true, false, false, false}));
        EXPECT_EQ(window.fontBuf(), TBuf{});
        EXPECT_TRUE(dialogs.calls().empty());
    }
};

// ---- Transforms ----

struct TransformCase {
    const char* name;
    friend void PrintTo(const TransformCase& c, std::ostream* out) { *out << c.name; }
    const char* action;
    GridPicture after;
};

class Transform : public EditMenu, public testing::WithParamInterface<TransformCase> {};

TEST_P(Transform, IsOneUndoableGridEditThatRecolours)
{
    draw(Drawn);
    trigger(GetParam().action);
    const bool pairsLeft = JoinRows(GetParam().after).find('R') != std::string::npos;
    expectUnwrittenEdit(GetParam().after, pairsLeft);

    trigger("MUNDO");
    expectUnwrittenEdit(DrawnPicture, true);
    EXPECT_TRUE(enabled("MREDO"));
    trigger("MREDO");
    expectUnwrittenEdit(GetParam().after, pairsLeft);
}

INSTANTIATE_TEST_SUITE_P(Actions, Transform,
                         testing::Values(TransformCase{"ShiftLeft",
                                                       "MSHIFTL",
                                                       {".........", ".........", "..RR.....", ".........", ".........",
                                                        ".........", ".......#.", "--------B"}},
                                         TransformCase{"ShiftRight",
                                                       "MSHIFTR",
                                                       {".#.......", ".........", "....RR...", ".........", ".........",
                                                        ".........", ".........", "--------B"}},
                                         TransformCase{"ShiftUp",
                                                       "MSHIFTU",
                                                       {".........", "...RR....", ".........", ".........", ".........",
                                                        "........#", ".........", "--------B"}},
                                         TransformCase{"ShiftDown",
                                                       "MSHIFTD",
                                                       {".........", "#........", ".........", "...RR....", ".........",
                                                        ".........", ".........", "--------B"}},
                                         TransformCase{"MirrorLeftToRight",
                                                       "MMIRRORH",
                                                       {"........#", ".........", "....RR...", ".........", ".........",
                                                        ".........", "#........", "--------B"}},
                                         TransformCase{"MirrorTopToBottom",
                                                       "MMIRRORV",
                                                       {"........#", ".........", ".........", ".........", "...RR....",
                                                        ".........", "#........", "--------B"}},
                                         TransformCase{"Invert",
                                                       "MINVERT",
                                                       {".RRRRRRRR", "RRRRRRRRR", "RRR..RRRR", "RRRRRRRRR", "RRRRRRRRR",
                                                        "RRRRRRRRR", "RRRRRRRR.", "--------B"}}),
                         CaseName());

TEST_F(EditMenu, ItemsThatCannotActAreGreyedInTheMenuAndDoNothing)
{
    using Available = std::vector<std::pair<std::string, bool>>;
    auto menuWith = [](bool undo, bool shiftLeftRight, bool mirrorH, bool mirrorV) {
        return Available{{"MUNDO", undo},
                         {"MREDO", false},
                         {"MCOPY", true},
                         // Nothing copied, but opening the menu asks the clipboard nothing.
                         {"MPASTE", true},
                         {"MSHIFTL", shiftLeftRight},
                         {"MSHIFTR", shiftLeftRight},
                         {"MSHIFTU", shiftLeftRight},
                         {"MSHIFTD", shiftLeftRight},
                         {"MMIRRORH", mirrorH},
                         {"MMIRRORV", mirrorV},
                         {"MINVERT", true}};
    };
    clipboard()->clear();
    // A fresh slot: no history, nothing to move or mirror.
    EXPECT_EQ(availableInMenu(), menuWith(false, false, false, false));
    // A dot in the last column is dropped by Shift right, which so changes
    // the grid.
    click(3, 9);
    EXPECT_EQ(availableInMenu(), menuWith(true, true, true, true));
    // A symmetric row mirrors into itself from left to right.
    click(3, 1);
    EXPECT_EQ(availableInMenu(), menuWith(true, true, false, true));

    // With the menu closed the keys reach every transform; one that would
    // change nothing is no step.
    const std::string before = grid();
    EXPECT_TRUE(enabled("MMIRRORH"));
    trigger("MMIRRORH");
    EXPECT_EQ(grid(), before);
    trigger("MUNDO");
    EXPECT_EQ(grid(),
              JoinRows({".........", ".........", "........#", ".........", ".........", ".........", ".........",
                        "--------."}));
}

// ---- Undo and Redo ----

TEST_F(EditMenu, UndoAndRedoWalkTheClicksAndANewEditDropsWhatWasUndone)
{
    click(2, 2);
    click(2, 3); // a pair
    expectUnwrittenEdit(
        {".........", ".RR......", ".........", ".........", ".........", ".........", ".........", "--------."}, true);
    trigger("MUNDO");
    expectUnwrittenEdit(
        {".........", ".#.......", ".........", ".........", ".........", ".........", ".........", "--------."},
        false);
    trigger("MUNDO");
    // Back to the glyph as the slot was shown: no edit any more.
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(currentFlags(), (Flags{false, false, false, false}));
    EXPECT_FALSE(enabled("MUNDO"));
    trigger("MUNDO");
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));

    trigger("MREDO");
    trigger("MREDO");
    expectUnwrittenEdit(
        {".........", ".RR......", ".........", ".........", ".........", ".........", ".........", "--------."}, true);
    EXPECT_FALSE(enabled("MREDO"));

    trigger("MUNDO");
    click(5, 5);
    EXPECT_FALSE(enabled("MREDO"));
    trigger("MREDO");
    expectUnwrittenEdit(
        {".........", ".#.......", ".........", ".........", "....#....", ".........", ".........", "--------."},
        false);
}

struct HistoryCase {
    const char* name;
    friend void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }
    int steps; // dot clicks
    int undone; // how many of them Undo takes back
};

class History : public EditMenu, public testing::WithParamInterface<HistoryCase> {};

TEST_P(History, KeepsTheNewestThousandSteps)
{
    std::vector<std::string> after{grid()}; // the grid after each click, the empty one first
    for (int i = 0; i < GetParam().steps; ++i) {
        click(1 + i % 7, 1 + (i / 7) % 9);
        after.push_back(grid());
    }
    int undone = 0;
    while (enabled("MUNDO")) {
        trigger("MUNDO");
        ++undone;
    }
    EXPECT_EQ(undone, GetParam().undone);
    EXPECT_EQ(grid(), after[static_cast<std::size_t>(GetParam().steps - undone)]);
    for (int i = 0; i < undone; ++i)
        trigger("MREDO");
    EXPECT_EQ(grid(), after.back());
    EXPECT_FALSE(enabled("MREDO"));
    EXPECT_EQ(window.fontBuf(), TBuf{});
}

INSTANTIATE_TEST_SUITE_P(Steps, History,
                         testing::Values(HistoryCase{"AHundredAndFifty", 150, 150},
                                         // The first click's step goes: Undo stops at the grid it left.
                                         HistoryCase{"OneMoreThanItKeeps", 1001, 1000}),
                         CaseName());

TEST_F(EditMenu, ClearAnsweredYesIsAStepAndWriteIsNone)
{
    click(1, 1);
    press("BWRITE");
    EXPECT_TRUE(enabled("MUNDO")); // the click is still there to undo

    dialogs.answerYesNo(false);
    press("BCLEAR");
    dialogs.answerYesNo(true);
    press("BCLEAR");
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(dialogs.calls(), (std::vector<ScriptedDialogs::Call>{ClearPrompt, ClearPrompt}));
    dialogs.clearCalls();

    trigger("MUNDO"); // undoes Clear: the written glyph with its mark
    EXPECT_EQ(grid(),
              JoinRows({"#........", ".........", ".........", ".........", ".........", ".........", ".........",
                        "--------B"}));
    trigger("MUNDO"); // undoes the click; the image keeps what was written
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(currentFlags(), (Flags{true, false, true, false}));
    EXPECT_EQ(slotBytes(0), (GlyphBytes{0x80, 0, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_FALSE(enabled("MUNDO"));
}

struct StepNameCase {
    const char* name;
    friend void PrintTo(const StepNameCase& c, std::ostream* out) { *out << c.name; }
    std::vector<const char*> actions; // an item, or "dot", "Clear" or "Next" (answered No)
    const char* undo; // the texts of Undo and Redo afterwards
    const char* redo;
};

class StepNames : public EditMenu, public testing::WithParamInterface<StepNameCase> {};

TEST_P(StepNames, UndoAndRedoNameTheStepTheyWouldTakeBackOrDoAgain)
{
    for (const std::string action : GetParam().actions) {
        if (action == "dot") {
            click(3, 4);
        } else if (action == "Clear" || action == "Next") {
            dialogs.answerYesNo(action == "Clear");
            press(action == "Clear" ? "BCLEAR" : "BNEXT");
        } else {
            trigger(action.c_str());
        }
    }
    EXPECT_EQ(action("MUNDO")->text(), QString::fromUtf8(GetParam().undo));
    EXPECT_EQ(action("MREDO")->text(), QString::fromUtf8(GetParam().redo));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepNames,
    testing::Values(StepNameCase{"NoSteps", {}, "&Undo", "&Redo"}, StepNameCase{"Dot", {"dot"}, "&Undo dot", "&Redo"},
                    StepNameCase{"Transform", {"dot", "MSHIFTL"}, "&Undo Shift left", "&Redo"},
                    StepNameCase{"UndonePaste", {"dot", "MCOPY", "MPASTE", "MUNDO"}, "&Undo dot", "&Redo Paste glyph"},
                    StepNameCase{"Clear", {"dot", "Clear"}, "&Undo Clear", "&Redo"},
                    StepNameCase{"EverythingUndone", {"dot", "MMIRRORH", "MUNDO", "MUNDO"}, "&Undo", "&Redo dot"},
                    StepNameCase{"AnotherSlot", {"dot", "MINVERT", "MUNDO", "Next"}, "&Undo", "&Redo"}),
    CaseName());

struct NewSlotCase {
    const char* name;
    friend void PrintTo(const NewSlotCase& c, std::ostream* out) { *out << c.name; }
    const char* button;
    const char* address;
};

class NewHistory : public EditMenu, public testing::WithParamInterface<NewSlotCase> {};

TEST_P(NewHistory, StartsWhenAnotherSlotIsShown)
{
    press("BNEXT");
    click(1, 1);
    trigger("MUNDO");
    EXPECT_TRUE(enabled("MREDO"));
    click(2, 2);
    dialogs.answerYesNo(false); // do not write
    press(GetParam().button);
    EXPECT_EQ(text("Laddr"), QString::fromLatin1(GetParam().address));
    EXPECT_FALSE(enabled("MUNDO"));
    EXPECT_FALSE(enabled("MREDO"));
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
}

INSTANTIATE_TEST_SUITE_P(Buttons, NewHistory,
                         testing::Values(NewSlotCase{"Next", "BNEXT", "$12"}, NewSlotCase{"Previous", "BPREV", "$00"}),
                         CaseName());

// ---- Clipboard ----

TEST_F(EditMenu, CopyThenPasteIntoAnotherSlotGivesTheSameGrid)
{
    draw(Drawn);
    trigger("MCOPY");
    // The grid as shown, pair included, as rm4font writes a slot's block.
    EXPECT_EQ(clipboard()->text(),
              QStringLiteral("slot $00  [00.000] --> 11.100  it U 7  us U 7\n"
                             "    #........\n"
                             "    .........\n"
                             "    ...##....\n"
                             "    .........\n"
                             "    .........\n"
                             "    .........\n"
                             "    ........#\n"
                             "    --------M\n"));
    dialogs.answerYesNo(false);
    press("BNEXT");
    dialogs.clearCalls();
    openEditMenu();
    EXPECT_TRUE(enabled("MPASTE"));
    trigger("MPASTE");
    EXPECT_EQ(grid(), JoinRows(DrawnPicture));
    EXPECT_EQ(text("LERROR"), SpacingErrorText);
    EXPECT_EQ(text("Laddr"), QStringLiteral("$09 *"));
    EXPECT_EQ(currentFlags(), (Flags{true, false, false, false}));
    EXPECT_EQ(window.fontBuf(), TBuf{});
    trigger("MUNDO");
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
}

// A font as rm4font writes it into a .txt file, with a stray bit in slot
// $2D's row 8 and its mark.
std::string FontText()
{
    TBuf image{};
    StoreGlyph(image, 0x2D, {0xFE, 0x01, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0xFF});
    return WriteGlyphText(image);
}

// The lines of slot $2D's block in that text.
std::string SlotBlockOfFontText()
{
    const std::string text = FontText();
    const std::size_t start = text.find("slot $2D");
    return text.substr(start, text.find("\n\n", start) - start + 1);
}

struct PasteCase {
    const char* name;
    friend void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }
    std::string text;
    std::optional<GridPicture> pasted; // nothing: Paste is greyed
};

class Paste : public EditMenu, public testing::WithParamInterface<PasteCase> {};

TEST_P(Paste, TakesAReadableBlockAndIsGreyedForAnythingElse)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    click(1, 9);
    clipboard()->setText(QString::fromStdString(GetParam().text));
    openEditMenu();
    EXPECT_TRUE(enabled("MPASTE")); // finds out when chosen
    const std::string before = grid();
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid(), GetParam().pasted ? JoinRows(*GetParam().pasted) : before);
    EXPECT_EQ(enabled("MPASTE"), GetParam().pasted.has_value());
    trigger("MPASTE");
    EXPECT_EQ(grid(), GetParam().pasted ? JoinRows(*GetParam().pasted) : before);
    EXPECT_EQ(window.fontBuf(), TBuf{});
}

constexpr GridPicture HPicture{
    "#.......#", "#.......#", "#.......#", "#.#.#.#.#", "#.......#", "#.......#", "#.......#", "--------B",
};

INSTANTIATE_TEST_SUITE_P(
    Texts, Paste,
    testing::Values(
        // Bits of disabled dots are ignored; the mark symbol sets dot 72.
        PasteCase{"BlockFromAnRm4fontTextFile", SlotBlockOfFontText(), HPicture},
        PasteCase{"IndentedWithoutHeaderMarkMissing",
                  "\n  #.......#\n  #.......#\n  #.......#\n  #.#.#.#.#\n  #.......#\n  #.......#\n  #.......#\n"
                  "  !-!-!-!-_\n",
                  GridPicture{"#.......#", "#.......#", "#.......#", "#.#.#.#.#", "#.......#", "#.......#", "#.......#",
                              "--------."}},
        PasteCase{"WholeFontFile", FontText(), std::nullopt},
        PasteCase{"Prose", "Dear restorer, the glyph follows.", std::nullopt}, PasteCase{"Empty", "", std::nullopt}),
    CaseName());

TEST_F(EditMenu, PasteFollowsTheClipboardOnceItChanges)
{
    clipboard()->setText(QStringLiteral("junk"));
    trigger("MPASTE");
    EXPECT_FALSE(enabled("MPASTE"));
    openEditMenu();
    EXPECT_FALSE(enabled("MPASTE"));
    trigger("MCOPY");
    EXPECT_TRUE(enabled("MPASTE"));
    clipboard()->setText(QStringLiteral("more junk"));
    // The clipboard is read when Paste runs: junk greys it again.
    trigger("MPASTE");
    EXPECT_FALSE(enabled("MPASTE"));
    EXPECT_EQ(currentFlags(), (Flags{false, false, false, false}));
}

// ---- Starting with a file ----

class StartFile : public testing::Test {
public:
    ScriptedDialogs dialogs; // outlives the window
    TZAZIREZI window{dialogs};
    TempDir folder;
};

TEST_F(StartFile, IsLoadedAsIfChosenInLoad)
{
    TBuf image{};
    StoreGlyph(image, 0, {0x80, 0, 0, 0, 0, 0, 0, 0, 0x01});
    const std::string path = folder.file("start.bin");
    SaveImageFile(path, image);
    window.loadAtStart(path);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RM4/150 Vuda Darad - start.bin"));
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Laddr"))->text(), QStringLiteral("$00"));
    EXPECT_TRUE(window.dots()(1, 1));
    EXPECT_TRUE(dialogs.calls().empty());
}

// How the file was read, when its name does not tell, once the window is up.
TEST_F(StartFile, ReadByItsContentsIsNotedOnceTheWindowIsUp)
{
    TBuf image{};
    StoreGlyph(image, 0, {0x80, 0, 0, 0, 0, 0, 0, 0, 0x01});
    const std::string path = folder.file("start.bin");
    SaveFileBytes(path, EncodeChip(FileFormat::IntelHex, image, {false, 0x8000}));
    window.loadAtStart(path);
    EXPECT_TRUE(dialogs.calls().empty()); // not before the window is shown
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialogs.calls().empty(); }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(dialogs.calls(),
              (std::vector<ScriptedDialogs::Call>{
                  {ScriptedDialogs::Kind::Note,
                   {},
                   QStringLiteral("start.bin: read as Intel HEX by its contents; records start at $8000.")}}));
    EXPECT_EQ(window.fontBuf(), image);
}

TEST_F(StartFile, ThatCannotBeLoadedIsReportedOnceTheWindowIsUp)
{
    window.loadAtStart(folder.file("missing.bin"));
    EXPECT_TRUE(dialogs.calls().empty()); // not before the window is shown
    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialogs.calls().empty(); }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(
        dialogs.calls(),
        (std::vector<ScriptedDialogs::Call>{{ScriptedDialogs::Kind::Error, {}, QStringLiteral("File not found.")}}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RM4/150 Vuda Darad - NoName"));
    EXPECT_EQ(window.fontBuf(), TBuf{});
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace rm4::test
