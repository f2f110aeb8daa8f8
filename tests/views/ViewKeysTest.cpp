// The view windows from the keyboard and to a screen reader: the arrow keys
// between the slots of the all-glyphs window, the focus on the slot shown
// when it opens and a focus ring seen on every background, and what
// QAccessible tells of the windows and the slots.
#include "tests/support/CaseName.h"
#include "tests/views/ViewTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>

#include <functional>

namespace rm4::test {
namespace {

struct KeyCase {
    const char* name;
    int from; // the slot with the focus
    Qt::Key key;
    int to; // the slot with the focus afterwards
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Runs one key press per case, each in a newly opened all-glyphs window. The fixture's window
// starts on slot 0, so any change of address can only come from the key.
class SlotKeys : public ViewWindows, public testing::WithParamInterface<KeyCase> {};

TEST_P(SlotKeys, MoveTheFocusBetweenTheSlots)
{
    const KeyCase& c = GetParam();
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    // setFocus moves the application's focus only inside the active window. Without this wait the
    // key could reach the cell, yet QApplication::focusWidget() would still answer for another
    // window or for none.
    all->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(all));
    all->cell(c.from)->setFocus();
    QTest::keyClick(all->cell(c.from), c.key);
    EXPECT_EQ(QApplication::focusWidget(), all->cell(c.to));
    // Slot 0 has address 0. The arrow keys may move the focus but must leave the editor where it
    // is, since showing another slot can ask about unwritten edits.
    EXPECT_EQ(window.addr(), 0) << "moving the focus shows no other slot";
}

// The cases fix a grid of seven slots to a row: Down takes 3 to 10 and Up takes 24 to 17. So 6
// ends the first row and 7 begins the second, and Right and Left cross between them. At the edges
// the focus stays put and does not wrap: 24 + 7 = 31 lies past the last slot, 27.
INSTANTIATE_TEST_SUITE_P(
    Keys, SlotKeys,
    testing::Values(KeyCase{"Right", 0, Qt::Key_Right, 1}, KeyCase{"Left", 9, Qt::Key_Left, 8},
                    KeyCase{"RightToTheNextRow", 6, Qt::Key_Right, 7}, KeyCase{"LeftToTheRowAbove", 7, Qt::Key_Left, 6},
                    KeyCase{"Down", 3, Qt::Key_Down, 10}, KeyCase{"Up", 24, Qt::Key_Up, 17},
                    KeyCase{"LeftAtTheFirst", 0, Qt::Key_Left, 0}, KeyCase{"RightAtTheLast", 27, Qt::Key_Right, 27},
                    KeyCase{"UpAtTheTop", 3, Qt::Key_Up, 3}, KeyCase{"DownAtTheBottom", 24, Qt::Key_Down, 24},
                    KeyCase{"Home", 12, Qt::Key_Home, 0}, KeyCase{"End", 12, Qt::Key_End, 27}),
    CaseName());

TEST_F(ViewWindows, AllGlyphsOpensWithTheFocusOnTheSlotShown)
{
    // Moving to slot 1 first tells the slot shown apart from the first cell, which could have the
    // focus by default.
    press("BNEXT");
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    // This asks the window for its own focus widget, which Qt keeps even while the window is
    // inactive, so no wait for activation is needed here.
    EXPECT_EQ(all->focusWidget(), all->cell(1));
    // Closed and opened again, on the slot shown then.
    QTest::keyClick(all, Qt::Key_Escape);
    press("BNEXT");
    // The second opening reuses the pointer from the first, because the window is hidden on Escape
    // and shown again, not made anew.
    trigger("MALL");
    EXPECT_EQ(all->focusWidget(), all->cell(2));
}

// One pair of backgrounds the ring has to be seen on: a plain cell shows the window colour, the
// cell of the slot shown has the highlight colour.
struct RingCase {
    const char* name;
    QColor window; // the window's colour
    QColor highlight; // around the slot shown
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class FocusRing : public ViewWindows, public testing::WithParamInterface<RingCase> {};

// Pixels of the cell's left border, by their distance from the edge, that
// stand out from the background: their grey differs by at least 100.
std::vector<int> StandingOut(SlotCellView* cell, const QColor& background)
{
    // Grabbing paints the cell as it looks now, with or without its ring. The 32-bit format gives
    // plain colours to read with pixel().
    const QImage shown = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<int> depths;
    // Only the strip left of the picture is searched, and the rows above and below the picture are
    // left out, so the ring's top and bottom sides do not count as depth.
    for (int x = 0; x < cell->pictureOrigin().x(); ++x) {
        for (int y = cell->pictureOrigin().y(); y < shown.height() - cell->pictureOrigin().y(); ++y) {
            // The first pixel that stands out settles its column, so a depth is listed once at
            // most and the size of the result is the ring's width in columns. A border of plain
            // background gives an empty list.
            if (std::abs(qGray(shown.pixel(x, y)) - qGray(background.rgb())) >= 100) {
                depths.push_back(x);
                break;
            }
        }
    }
    return depths;
}

TEST_P(FocusRing, StandsOutOnEveryBackground)
{
    const RingCase& c = GetParam();
    AllGlyphsWindow* all = openAllGlyphs();
    ASSERT_NE(all, nullptr);
    // Starting from the window's own palette keeps the other colour roles. The cells take the two
    // changed ones from their window, as Qt passes a palette on to child widgets.
    QPalette palette = all->palette();
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::Highlight, c.highlight);
    all->setPalette(palette);
    all->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(all));

    // Slot 0 is the one shown after start, so it is drawn on the highlight colour and slot 1 on
    // the window colour.
    for (const int slot : {0, 1}) { // highlighted, and not
        const QColor background = slot == 0 ? c.highlight : c.window;
        SlotCellView* cell = all->cell(slot);
        // Parking the focus on a third cell gives a picture without a ring first. That shows the
        // pixels found afterwards come from the focus and not from the border itself.
        all->cell(2)->setFocus();
        EXPECT_EQ(StandingOut(cell, background), std::vector<int>{}) << "slot " << slot << " without the focus";
        cell->setFocus();
        ASSERT_TRUE(cell->hasFocus());
        EXPECT_GE(StandingOut(cell, background).size(), 2U) << "slot " << slot << ": a ring at least 2 pixels wide";
    }
}

// MidGrey is the hardest case. Against grey 128 a ring needs a grey of at most 28 or at least 228
// to differ by 100, so a ring in one middling colour fails there, though it may pass on Light or
// Dark.
INSTANTIATE_TEST_SUITE_P(Backgrounds, FocusRing,
                         testing::Values(RingCase{"Light", QColor(0xEFEFEF), QColor(0x308CC6)},
                                         RingCase{"Dark", QColor(0x202020), QColor(0x2A82DA)},
                                         RingCase{"WhiteOnBlack", QColor(Qt::white), QColor(Qt::black)},
                                         RingCase{"MidGrey", QColor(0x808080), QColor(0x7F7F7F)}),
                         CaseName());

// ---- What a screen reader is told ----

struct AccessibleCase {
    const char* name;
    // A function and not a pointer, because the cases are built before any test runs, when no
    // window exists yet. It is called after SetUp has opened both windows.
    std::function<QObject*(TZAZIREZI&)> object;
    QAccessible::Role role;
    QString accessibleName;
    bool selected = false;
    QStringList actions{}; // that it has among others
    // Empty means that no label relation may be reported at all.
    QString labelledBy{}; // the name of its caption
};

void PrintTo(const AccessibleCase& c, std::ostream* os) { *os << c.name; }

class Accessible : public ViewWindows, public testing::WithParamInterface<AccessibleCase> {
protected:
    void SetUp() override
    {
        // The base class has to set up the editor window before its button can be pressed. Both
        // view windows are then opened, since the cases look up objects in either.
        ViewWindows::SetUp();
        press("BNEXT"); // slot 1 shown
        openAllGlyphs();
        openPreview();
    }
};

QObject* Cell(TZAZIREZI& window, int slot) { return window.allGlyphsWindow()->cell(slot); }

template <class Child>
std::function<QObject*(TZAZIREZI&)> InAllGlyphs(const char* name)
{
    // The lambda keeps the bare pointer, so the name must outlive the case, as a string literal
    // does. A wrong name or type gives nullptr, which the test reports before it asks for the
    // interface.
    return [name](TZAZIREZI& w) { return w.allGlyphsWindow()->findChild<Child*>(QString::fromLatin1(name)); };
}

template <class Child>
std::function<QObject*(TZAZIREZI&)> InPreview(const char* name)
{
    return [name](TZAZIREZI& w) { return w.printPreviewWindow()->findChild<Child*>(QString::fromLatin1(name)); };
}

TEST_P(Accessible, RoleNameCaptionStateAndActions)
{
    const AccessibleCase& c = GetParam();
    QObject* object = c.object(window);
    ASSERT_NE(object, nullptr);
    // Qt owns the interface it returns, so the test must not delete it.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(object);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), c.role);
    EXPECT_EQ(shown->text(QAccessible::Name), c.accessibleName);
    EXPECT_EQ(shown->state().selected, c.selected);
    // Slots must be open to selection and focus whether or not they are selected now.
    if (c.role == QAccessible::ListItem) {
        EXPECT_TRUE(shown->state().selectable);
        EXPECT_TRUE(shown->state().focusable);
    }
    QStringList captions;
    for (const auto& [caption, relation] : shown->relations(QAccessible::Label))
        captions << caption->text(QAccessible::Name);
    // Comparing whole lists catches a missing caption, a wrong one and a second one alike.
    EXPECT_EQ(captions, c.labelledBy.isEmpty() ? QStringList{} : QStringList{c.labelledBy});
    QAccessibleActionInterface* actions = shown->actionInterface();
    for (const QString& action : c.actions) {
        // A missing action interface fails only the cases that expect an action; the others never
        // reach this line.
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(action)) << action.toStdString();
    }
}

// The slot names begin with the address in hexadecimal, nine bytes to a slot: slot 1 is $09, and
// slot 5 is 45, or $2D. With slot 1 shown by SetUp, SlotShown expects to be selected and OtherSlot
// does not.
INSTANTIATE_TEST_SUITE_P(
    Tree, Accessible,
    testing::Values(
        AccessibleCase{"AllGlyphsWindow", [](TZAZIREZI& w) -> QObject* { return w.allGlyphsWindow(); },
                       QAccessible::Window, QStringLiteral("All glyphs")},
        AccessibleCase{"PrintPreviewWindow", [](TZAZIREZI& w) -> QObject* { return w.printPreviewWindow(); },
                       QAccessible::Window, QStringLiteral("Print preview")},
        AccessibleCase{"Slots", InAllGlyphs<QWidget>("AllGlyphsSheet"), QAccessible::List, QStringLiteral("Slots")},
        AccessibleCase{"SlotShown",
                       [](TZAZIREZI& w) { return Cell(w, 1); },
                       QAccessible::ListItem,
                       QStringLiteral("$09  T 5 | T 5  00.001"),
                       true,
                       {QAccessibleActionInterface::pressAction()}},
        AccessibleCase{"OtherSlot",
                       [](TZAZIREZI& w) { return Cell(w, 5); },
                       QAccessible::ListItem,
                       QStringLiteral("$2D  H ; | H #  00.101"),
                       false,
                       {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}},
        AccessibleCase{"CompareWith", InAllGlyphs<QPushButton>("CompareWith"), QAccessible::Button,
                       QStringLiteral("Compare with…")},
        AccessibleCase{"ClearComparison", InAllGlyphs<QPushButton>("ClearComparison"), QAccessible::Button,
                       QStringLiteral("Clear comparison")},
        // A box's name is its value; its caption labels it.
        AccessibleCase{"Zoom",
                       InPreview<QComboBox>("PreviewZoom"),
                       QAccessible::ComboBox,
                       QStringLiteral("Fit"),
                       false,
                       {},
                       QStringLiteral("Zoom:")},
        AccessibleCase{"FiguresImage", InPreview<QPushButton>("PreviewFigures"), QAccessible::Button,
                       QStringLiteral("Figures image…")}),
    CaseName());

// Pressing a slot shows it, as Enter does, and the selection moves there.
TEST_F(Accessible, ThePressActionShowsTheSlotAndMovesTheSelection)
{
    // As a TEST_F this runs once and without a case, so GetParam() must not be called here.
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(Cell(window, 5));
    ASSERT_NE(cell, nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Slot 5 starts at 5 * 9 = 45.
    EXPECT_EQ(window.addr(), 45);
    EXPECT_TRUE(cell->state().selected);
    // Slot 1 was selected by SetUp, so this proves the selection moved and did not just grow.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(Cell(window, 1))->state().selected);
}

} // namespace
} // namespace rm4::test
