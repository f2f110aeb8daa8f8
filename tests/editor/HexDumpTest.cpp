// The hex dump box: Hexdump appends a dump of the image, a double-click
// empties the box; typing edits the box's text and never the image, and
// while the box has the focus its keys are its own.
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"
#include "tool/GlyphText.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextCursor>

#include <vector>

namespace rm4::test {
namespace {

using HexDump = EditorFixture;

TEST_F(HexDump, ShowsAGlyphWrittenAtOffsetNine)
{
    press("BNEXT");
    click(1, 1);
    press("BWRITE");
    press("BDUMP");

    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[1], QStringLiteral("08: 00 80 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[2], QStringLiteral("10: 00 01 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[31], QStringLiteral("F8: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[32], QString());
}

TEST_F(HexDump, DumpsFollowOneAnotherUntilADoubleClick)
{
    press("BDUMP");
    press("BDUMP");
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 66);
    EXPECT_EQ(lines[32], QString());
    EXPECT_EQ(lines[33], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[65], QString());
    EXPECT_EQ(memo()->verticalScrollBar()->value(), 33); // the second dump's first line on top

    QTest::mouseDClick(memo()->viewport(), Qt::LeftButton);
    EXPECT_EQ(memo()->toPlainText(), QString());
    press("BDUMP");
    EXPECT_EQ(memoLines().size(), 33);
}

TEST_F(HexDump, ShowsOnlyWrittenGlyphs)
{
    click(1, 1);
    click(2, 3);
    press("BDUMP");
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], QStringLiteral("00: 00 00 00 00 00 00 00 00 "));
    EXPECT_EQ(lines[1], QStringLiteral("08: 00 00 00 00 00 00 00 00 "));
}

// ---- The box's own keys ----

// The letter H, slot $2D, as a block of glyph text on the clipboard.
const GlyphBytes HBytes{0xFE, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0xFF};
constexpr GridPicture HPicture{
    "#.......#", "#.......#", "#.......#", "#.#.#.#.#", "#.......#", "#.......#", "#.......#", "--------B",
};
constexpr GridPicture DotPicture{
    "#........", ".........", ".........", ".........", ".........", ".........", ".........", "--------.",
};
const QString DumpLine = QStringLiteral("00: 00 00 00 00 00 00 00 00 ");

struct BoxKeyCase {
    const char* name;
    friend void PrintTo(const BoxKeyCase& c, std::ostream* out) { *out << c.name; }
    std::vector<QKeyCombination> keys;
    bool inBox; // the focus in the box; otherwise on the grid, on the dot just clicked
    QString firstLine; // of the box afterwards
    GridPicture grid;
    const char* clipboard; // afterwards: "H" for the H block still there, "glyph" for the grid's block
};

class BoxKeys : public HexDump, public testing::WithParamInterface<BoxKeyCase> {};

// The box holds a dump with its first two characters selected, the grid a
// dot clicked, the clipboard a block of H.
TEST_P(BoxKeys, ActOnItsTextWhileItHasTheFocusAndOnTheGridOtherwise)
{
    const BoxKeyCase& c = GetParam();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString hBlock = QString::fromStdString(WriteGlyphBlock(0x2D, HBytes));
    QGuiApplication::clipboard()->setText(hBlock);
    press("BDUMP");
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
    click(1, 1);
    if (c.inBox)
        memo()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), c.inBox ? static_cast<QWidget*>(memo()) : dot(1, 1));

    for (const QKeyCombination key : c.keys)
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());

    EXPECT_EQ(memoLines().value(0), c.firstLine);
    EXPECT_EQ(grid(), JoinRows(c.grid));
    const std::string clipboard = c.clipboard;
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              clipboard == "H"           ? hBlock
                  : clipboard == "glyph" ? QString::fromStdString(WriteGlyphBlock(0, EncodeGlyph(window.dots())))
                                         : QString::fromLatin1(c.clipboard));
    EXPECT_EQ(window.fontBuf(), TBuf{}); // nothing typed reaches the image
    EXPECT_TRUE(dialogs.calls().empty());
}

const QString Typed = QStringLiteral("x: 00 00 00 00 00 00 00 00 ");
const QString Cut = QStringLiteral(": 00 00 00 00 00 00 00 00 ");
constexpr QKeyCombination CtrlZ = Qt::CTRL | Qt::Key_Z;

INSTANTIATE_TEST_SUITE_P(
    Keys, BoxKeys,
    testing::Values(
        BoxKeyCase{"TypingInTheBox", {Qt::Key_X}, true, Typed, DotPicture, "H"},
        BoxKeyCase{"TypingOnTheGrid", {Qt::Key_X}, false, DumpLine, DotPicture, "H"},
        BoxKeyCase{"CopyInTheBox", {Qt::CTRL | Qt::Key_C}, true, DumpLine, DotPicture, "00"},
        BoxKeyCase{"CopyOnTheGrid", {Qt::CTRL | Qt::Key_C}, false, DumpLine, DotPicture, "glyph"},
        BoxKeyCase{"PasteInTheBox",
                   {Qt::CTRL | Qt::Key_V},
                   true,
                   QStringLiteral("slot $2D  00.101  it H ;  us H #"),
                   DotPicture,
                   "H"},
        BoxKeyCase{"PasteOnTheGrid", {Qt::CTRL | Qt::Key_V}, false, DumpLine, HPicture, "H"},
        BoxKeyCase{"CutInTheBox", {Qt::CTRL | Qt::Key_X}, true, Cut, DotPicture, "00"},
        BoxKeyCase{"CutOnTheGrid", {Qt::CTRL | Qt::Key_X}, false, DumpLine, DotPicture, "H"},
        BoxKeyCase{"UndoInTheBox", {Qt::Key_X, CtrlZ}, true, DumpLine, DotPicture, "H"},
        BoxKeyCase{"UndoOnTheGrid", {Qt::Key_X, CtrlZ}, false, DumpLine, EmptyGrid, "H"},
        BoxKeyCase{"RedoInTheBox", {Qt::Key_X, CtrlZ, Qt::CTRL | Qt::Key_Y}, true, Typed, DotPicture, "H"},
        BoxKeyCase{
            "RedoOnTheGrid", {Qt::Key_X, CtrlZ, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, false, DumpLine, DotPicture, "H"},
        BoxKeyCase{"SelectAllInTheBox", {Qt::CTRL | Qt::Key_A, Qt::Key_X}, true, QStringLiteral("x"), DotPicture, "H"},
        BoxKeyCase{"SelectAllOnTheGrid", {Qt::CTRL | Qt::Key_A, Qt::Key_X}, false, DumpLine, DotPicture, "H"},
        // The selection goes, the cursor stays at its end.
        BoxKeyCase{"ArrowInTheBox",
                   {Qt::Key_Right, Qt::Key_X},
                   true,
                   QStringLiteral("00x: 00 00 00 00 00 00 00 00 "),
                   DotPicture,
                   "H"},
        // The arrows move the grid's focus, Space clicks.
        BoxKeyCase{
            "ArrowOnTheGrid",
            {Qt::Key_Down, Qt::Key_Space},
            false,
            DumpLine,
            {"#........", "#........", ".........", ".........", ".........", ".........", ".........", "--------."},
            "H"},
        // Alt with the arrows is the Edit menu's everywhere.
        BoxKeyCase{
            "ShiftInTheBox",
            {Qt::ALT | Qt::Key_Down},
            true,
            DumpLine,
            {".........", "#........", ".........", ".........", ".........", ".........", ".........", "--------."},
            "H"},
        BoxKeyCase{
            "ShiftOnTheGrid",
            {Qt::ALT | Qt::Key_Down},
            false,
            DumpLine,
            {".........", "#........", ".........", ".........", ".........", ".........", ".........", "--------."},
            "H"}),
    CaseName());

TEST_F(HexDump, IsFocusedAtStartWithItsCursorShown)
{
    QApplication::setCursorFlashTime(0); // no blinking: the cursor stays drawn
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), memo());
    EXPECT_FALSE(memo()->isReadOnly());
    EXPECT_TRUE(memo()->textInteractionFlags().testFlag(Qt::TextEditable));
    // The cursor: a column of the text's colour at the start of the empty box.
    const QImage shown = memo()->viewport()->grab().toImage();
    const QRect cursor = memo()->cursorRect();
    ASSERT_GE(cursor.height(), 2);
    const QColor text = memo()->palette().color(QPalette::Text);
    int drawn = 0;
    for (int y = cursor.top(); y <= cursor.bottom(); ++y) {
        for (int x = cursor.left(); x <= cursor.right(); ++x)
            drawn += QColor(shown.pixel(x, y)) == text ? 1 : 0;
    }
    EXPECT_GE(drawn, cursor.height() / 2);
    QApplication::setCursorFlashTime(1000);
}

} // namespace
} // namespace rm4::test
