// The editor window as it starts: title, grid, labels, layout at 96 dpi,
// stretching, menus and their keys, keyboard focus and the Help menu.
#include "tests/editor/EditorTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>

#include <map>
#include <string_view>
#include <tuple>

namespace rm4::test {
namespace {

using EditorWindow = EditorFixture;

// The fixture has only built and shown the window when this runs, so the test also pins that
// showing it sets no flag, changes no byte of the image and opens no dialog.
TEST_F(EditorWindow, StartsOnSlotZeroOfTheEmptyImage)
{
    EXPECT_EQ(window.objectName(), QStringLiteral("ZAZIREZI"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RM4/150 Vuda Darad - NoName"));
    EXPECT_EQ(window.fileName(), QStringLiteral("NoName"));
    // EmptyGrid is not all white: the first eight dots of row 8 read back as disabled and the
    // ninth as off.
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(text("LCODE"), QStringLiteral("[00.000] --> 11.100"));
    EXPECT_EQ(text("LCHIT"), QStringLiteral("U 7"));
    EXPECT_EQ(text("LCHUS"), QStringLiteral("U 7"));
    EXPECT_EQ(text("LERROR"), QString());
    EXPECT_EQ(memo()->toPlainText(), QString());
    EXPECT_EQ(currentFlags(), (Flags{false, false, false, false}));
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(window.fontBuf(), TBuf{});
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(EditorWindow, EveryDotIsTheShapeOfItsNumber)
{
    for (int n = 1; n <= DotCount; ++n) {
        auto* shape = window.findChild<DotShape*>(QStringLiteral("Shape%1").arg(n));
        ASSERT_NE(shape, nullptr) << n;
        // Tests reach a dot by object name, by index in shapes() or by row and column through the
        // fixture's dot(). These agree only while dot n is named Shape plus n, sits at index n - 1
        // and reports n as its number.
        EXPECT_EQ(window.shapes()[static_cast<std::size_t>(n - 1)], shape) << n;
        EXPECT_EQ(shape->number(), n);
    }
}

TEST_F(EditorWindow, CaptionsAndButtonsCarryTheirTexts)
{
    const std::pair<const char*, const char*> captions[]
        = {{"Label1", "Address:"}, {"Label2", "Code:"}, {"Label3", "Char[it]:"}, {"Label4", "Char[us]:"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(text(name), QString::fromLatin1(caption)) << name;
    const std::pair<const char*, const char*> buttons[]
        = {{"BNEXT", "Next"}, {"BPREV", "Previous"}, {"BCLEAR", "Clear"}, {"BWRITE", "Write"}, {"BDUMP", "Hexdump"}};
    // Inside this loop text is the expected caption and hides the fixture's text(), which searches
    // for a QLabel and so could not read a button anyway.
    for (const auto& [name, text] : buttons) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromLatin1(text)) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }
}

// At 96 logical dots per inch every design unit is half a pixel, rounded.
int At96Dpi(int units) { return (units + 1) / 2; }

// Position and size are rounded separately, halves upwards: Shape1 is 44 by 49 units and comes out
// as 22 by 25 pixels. A right edge can therefore differ from its own rounded design edge: Label3
// starts at 479, which gives 240, and is 169 wide, which gives 85, so it ends at 325, although 648
// units alone would round to 324.
TEST_F(EditorWindow, ControlsSitAtTheirDesignPlacesAt96Dpi)
{
    // Stops at once on a screen of another density, where the expected rectangles below would not
    // apply.
    ASSERT_EQ(window.logicalDpiX(), 96);
    for (const DesignBox& box : DesignLayout) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(box.name));
        ASSERT_NE(widget, nullptr) << box.name;
        EXPECT_EQ(widget->geometry(),
                  QRect(At96Dpi(box.left), At96Dpi(box.top), At96Dpi(box.width), At96Dpi(box.height)))
            << box.name;
    }
    // The grid: 48 units between columns, 80 between rows.
    for (int n = 1; n <= DotCount; ++n) {
        // Numbers run down a column of eight before going on to the next. Dot 27 is row 3 of
        // column 4, so its left is 24 + 48 * 3 = 168 units and its top 24 + 80 * 2 = 184, which is
        // 84 and 92 pixels.
        const DotPos pos = DotPosition(n);
        EXPECT_EQ(window.shapes()[static_cast<std::size_t>(n - 1)]->pos(),
                  QPoint(At96Dpi(24 + 48 * (pos.column - 1)), At96Dpi(24 + 80 * (pos.row - 1))))
            << "dot " << n;
    }
    // The design size is that of the client area, here 500 by 388 pixels. The window itself is not
    // compared, because the menu bar adds to its height.
    EXPECT_EQ(window.centralWidget()->size(), QSize(At96Dpi(1000), At96Dpi(775)));
    // QRect::center() works in whole pixels, so the two centres may miss each other slightly. The
    // Manhattan length adds both distances, so 2 allows one pixel in each direction.
    const QPoint offCentre = window.geometry().center() - window.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
}

TEST_F(EditorWindow, WideningStretchesLabelsDumpAndPanelButNotTheGrid)
{
    const char* names[]
        = {"Shape1", "Shape72", "Laddr", "LCODE", "LCHIT", "LCHUS", "Memo1", "Panel2", "LERROR", "BDUMP"};
    std::map<std::string, QRect> before;
    for (const char* name : names)
        before[name] = window.findChild<QWidget*>(QString::fromLatin1(name))->geometry();

    constexpr int Wider = 120;
    constexpr int Taller = 40;
    window.resize(window.width() + Wider, window.height() + Taller);
    // Delivers the layout requests Qt has queued, so that the geometries read below are those
    // after the resize.
    QCoreApplication::sendPostedEvents();

    // Height is carried over unchanged, so the 40 extra pixels may move a control down but not
    // make it taller. A name used here has to be in names as well: before[name] would otherwise
    // insert an empty rectangle and compare with that.
    auto grown = [&before](const char* name, int dx, int dy, int dw) {
        const QRect r = before[name];
        return QRect(r.x() + dx, r.y() + dy, r.width() + dw, r.height());
    };
    // LERROR and BDUMP are measured from Panel2, so they stay at the same coordinates although the
    // panel itself moves down. LCHUS is the one value label that keeps its width.
    const std::tuple<const char*, int, int, int> expected[] = {
        // name, moved right, moved down, widened
        {"Shape1", 0, 0, 0},    {"Shape72", 0, 0, 0}, {"Laddr", 0, 0, Wider}, {"LCODE", 0, 0, Wider},
        {"LCHIT", 0, 0, Wider}, {"LCHUS", 0, 0, 0},   {"Memo1", 0, 0, Wider}, {"Panel2", 0, Taller, Wider},
        {"LERROR", 0, 0, 0},    {"BDUMP", 0, 0, 0},
    };
    for (const auto& [name, dx, dy, dw] : expected)
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromLatin1(name))->geometry(), grown(name, dx, dy, dw)) << name;
}

TEST_F(EditorWindow, TextsUseTheMonospacedFontAtTheDesignHeight)
{
    for (const char* name : {"Label1", "Label4", "Laddr", "LCODE", "LCHIT", "LCHUS", "LERROR", "Memo1"}) {
        const QFont font = window.findChild<QWidget*>(QString::fromLatin1(name))->font();
        EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Mono")) << name;
        EXPECT_EQ(font.pixelSize(), At96Dpi(27)) << name;
        // The captions and the error line are bold, the values and the dump are not. Laddr does
        // not start with "Label" and so counts as a value.
        const bool bold = std::string_view(name).starts_with("Label") || std::string_view(name) == "LERROR";
        EXPECT_EQ(font.bold(), bold) << name;
    }
    const auto* error = window.findChild<QLabel*>(QStringLiteral("LERROR"));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// A menu item: object name, text and keys.
struct Item {
    QString name, text;
    QList<QKeySequence> keys;
    // Compares the key lists in order too, so an item whose first shortcut has changed places with
    // another is not equal.
    friend bool operator==(const Item&, const Item&) = default;
    friend void PrintTo(const Item& item, std::ostream* out)
    {
        *out << item.name.toStdString() << " " << item.text.toStdString() << " "
             << QKeySequence::listToString(item.keys).toStdString();
    }
};

TEST_F(EditorWindow, MenuBarHoldsFileEditViewAndHelpWithTheirKeys)
{
    QMenuBar* bar = window.menuBar();
    EXPECT_EQ(bar->objectName(), QStringLiteral("MainMenu1"));
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[1]->menu()->objectName(), QStringLiteral("MEDIT"));
    EXPECT_EQ(menus[2]->menu()->objectName(), QStringLiteral("MVIEW"));

    // Object name, text and keys of each item; a separator has none.
    using Items = std::vector<Item>;
    auto items = [](QAction* menu) {
        Items result;
        for (QAction* item : menu->menu()->actions())
            result.push_back({item->objectName(), item->text(), item->shortcuts()});
        return result;
    };
    auto keys = [](const char* text) { return QKeySequence::listFromString(QString::fromLatin1(text)); };
    // The documented keys of an item come first, then the platform's own
    // for its kind of command, each once: the item's keys as checked.
    auto documentedThenPlatform = [&](const char* name, const char* documented, QKeySequence::StandardKey standard) {
        // The list returned is the item's own, so comparing it again in items() proves nothing
        // about the keys. They are checked here: the documented ones lead, each platform key
        // occurs once, and the set is as large as the list, so no key is repeated.
        QList<QKeySequence> shortcuts = window.findChild<QAction*>(QString::fromLatin1(name))->shortcuts();
        const QList<QKeySequence> first = keys(documented);
        EXPECT_EQ(shortcuts.mid(0, first.size()), first) << name;
        // The platform's bindings differ between desktops and are therefore asked for at run time
        // instead of being written out.
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            EXPECT_EQ(shortcuts.count(key), 1) << name << " " << key.toString().toStdString();
        EXPECT_EQ(QSet<QKeySequence>(shortcuts.begin(), shortcuts.end()).size(), shortcuts.size()) << name;
        return shortcuts;
    };
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(items(menus[0]),
              (Items{{"MLOAD", "&Load", documentedThenPlatform("MLOAD", "Ctrl+O", QKeySequence::Open)},
                     {"MSAVE", "&Save", documentedThenPlatform("MSAVE", "Ctrl+S", QKeySequence::Save)},
                     {"", "", {}},
                     {"MEXIT", "Exit", documentedThenPlatform("MEXIT", "Ctrl+Q", QKeySequence::Quit)}}));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Edit"));
    EXPECT_EQ(items(menus[1]),
              (Items{{"MUNDO", "&Undo", documentedThenPlatform("MUNDO", "Ctrl+Z", QKeySequence::Undo)},
                     {"MREDO", "&Redo", documentedThenPlatform("MREDO", "Ctrl+Shift+Z; Ctrl+Y", QKeySequence::Redo)},
                     {"", "", {}},
                     {"MCOPY", "&Copy glyph", documentedThenPlatform("MCOPY", "Ctrl+C", QKeySequence::Copy)},
                     {"MPASTE", "&Paste glyph", documentedThenPlatform("MPASTE", "Ctrl+V", QKeySequence::Paste)},
                     {"", "", {}},
                     {"MSHIFTL", "Shift &left", keys("Alt+Left")},
                     {"MSHIFTR", "Shift &right", keys("Alt+Right")},
                     {"MSHIFTU", "Shift &up", keys("Alt+Up")},
                     {"MSHIFTD", "Shift &down", keys("Alt+Down")},
                     {"", "", {}},
                     {"MMIRRORH", "&Mirror left to right", {}},
                     {"MMIRRORV", "Mirror &top to bottom", {}},
                     {"MINVERT", "&Invert", {}}}));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&View"));
    EXPECT_EQ(items(menus[2]),
              (Items{{"MALL", "&All glyphs", keys("F2")}, {"MPREVIEW", "&Print preview", keys("F3")}}));
    EXPECT_EQ(menus[3]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(items(menus[3]),
              (Items{{"MMAN", "&Manual", documentedThenPlatform("MMAN", "F1", QKeySequence::HelpContents)},
                     {"MINFO", "&About", {}}}));
}

TEST_F(EditorWindow, TabWalksFromTheDumpThroughTheButtons)
{
    QApplication::setActiveWindow(&window);
    // While no window of the application is active, focusWidget() is null, and the key clicks
    // below would have no widget to go to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), memo());

    QStringList order;
    for (int i = 0; i < 7; ++i) {
        // Each Tab goes to the widget the previous one reached, so seven of them walk the five
        // buttons and one dot and return to the dump. The order is not that of the screen: BWRITE
        // comes before BCLEAR, which sits to its left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // After the documented controls the grid, one dot of it, then round again.
    EXPECT_EQ(order, (QStringList{"BNEXT", "BPREV", "BWRITE", "BCLEAR", "BDUMP", "Shape1", "Memo1"}));
    EXPECT_EQ(memo()->toPlainText(), QString()); // Tab typed nothing into the box
}

TEST_F(EditorWindow, HelpMenuMakesEachHelpWindowOnceWhenFirstShownBesideTheEditor)
{
    auto trigger = [this](const char* name) { window.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    trigger("MINFO"); // no help windows yet: nothing happens
    trigger("MMAN");

    // Both widgets live on the test's stack and are destroyed before the window, a member of the
    // fixture. The factories lend bare pointers to them, so the editor must not delete what it
    // gets.
    QWidget about;
    QWidget manual;
    int madeAbout = 0;
    int madeManual = 0;
    // The comma expression counts the call and then yields the address. The counters show that
    // registering calls neither factory and that showing a window again does not call its factory
    // a second time.
    window.setHelpWindows([&] { return ++madeAbout, &about; }, [&] { return ++madeManual, &manual; });
    EXPECT_EQ(madeAbout + madeManual, 0);
    trigger("MINFO");
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(manual.isVisible());
    EXPECT_FALSE(about.isModal());
    trigger("MMAN");
    EXPECT_TRUE(manual.isVisible());
    about.hide();
    trigger("MINFO"); // again: still the one window
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(madeAbout, 1);
    EXPECT_EQ(madeManual, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(dialogs.calls().empty());
}

} // namespace
} // namespace rm4::test
