// Every window of the program on small, medium and large screens at 96, 144
// and 192 logical dots per inch, framed as a window manager frames them:
// each lies wholly inside the screen's available area, frame included, and
// where it is too large it starts at the area's top left, so that its title
// bar and menus stay reachable. The view windows open beside the editor
// where the screen has room, and the all-glyphs window shows all its slots
// without scrolling.
#include "editor/UZudez.h"
#include "help/UAbout.h"
#include "help/uman.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screens.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ScreenFit.h"
#include "views/AllGlyphsWindow.h"
#include "views/PrintPreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace rm4::test {
namespace {

// A window manager's frame: a title bar and thin borders.
const QMargins Frame(4, 28, 4, 4);

struct PlacementCase {
    const char* name; // the screen's, in NineScreens.json
    bool editorFits; // the editor's design size fits the available area, frame included
    bool allGlyphsBeside; // the view windows cover no part of the editor
    bool previewBeside;
};

class Placement : public testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override
    {
        SetStandInFrameMargins(Frame);
        screen = ScreenNamed(GetParam().name);
        ASSERT_NE(screen, nullptr) << "not run with the screens of NineScreens.json";
        area = screen->availableGeometry();
        editor.setHelpWindows([this] { return &about; }, [this] { return &manual; });
        for (QWidget* window : std::initializer_list<QWidget*>{&editor, &about, &manual}) {
            window->setScreen(screen);
            window->move(area.topLeft());
        }
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        for (const char* item : {"MALL", "MPREVIEW", "MMAN", "MINFO"})
            editor.findChild<QAction*>(QString::fromLatin1(item))->trigger();
        for (QWidget* window : windows())
            ASSERT_TRUE(window != nullptr && QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override { SetStandInFrameMargins(std::nullopt); }

    std::vector<QWidget*> windows()
    {
        return {&editor, &about, &manual, editor.allGlyphsWindow(), editor.printPreviewWindow()};
    }

    static QRect frameOf(const QWidget& window) { return window.geometry().marginsAdded(Frame); }

public:
    QScreen* screen = nullptr;
    QRect area;
    ScriptedDialogs dialogs;
    TZAZIREZI editor{dialogs};
    TForm1 about;
    TForm2 manual;
};

TEST_P(Placement, EveryWindowLiesInsideTheAvailableAreaOrStartsAtItsTopLeft)
{
    for (QWidget* window : windows()) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(window->screen(), screen);
        const QRect frame = frameOf(*window);
        // On an axis where the window is larger than the area it starts at
        // the area's edge; on the others it lies inside.
        if (frame.width() > area.width())
            EXPECT_EQ(frame.left(), area.left()) << testing::PrintToString(frame);
        else
            EXPECT_TRUE(frame.left() >= area.left() && frame.right() <= area.right()) << testing::PrintToString(frame);
        if (frame.height() > area.height())
            EXPECT_EQ(frame.top(), area.top()) << testing::PrintToString(frame);
        else
            EXPECT_TRUE(frame.top() >= area.top() && frame.bottom() <= area.bottom()) << testing::PrintToString(frame);
    }
    // The editor never shrinks below its design size; where it fits it is
    // centred.
    const QRect editorFrame = frameOf(editor);
    EXPECT_EQ(area.contains(editorFrame), GetParam().editorFits) << testing::PrintToString(editorFrame);
    if (GetParam().editorFits) {
        EXPECT_LE(std::abs(editorFrame.center().x() - area.center().x()), 1) << testing::PrintToString(editorFrame);
        EXPECT_LE(std::abs(editorFrame.center().y() - area.center().y()), 1) << testing::PrintToString(editorFrame);
    }
    // The view windows shrink to fit.
    for (QWidget* view :
         {static_cast<QWidget*>(editor.allGlyphsWindow()), static_cast<QWidget*>(editor.printPreviewWindow())})
        EXPECT_TRUE(area.contains(frameOf(*view)))
            << view->objectName().toStdString() << " " << testing::PrintToString(frameOf(*view));
}

TEST_P(Placement, TheViewWindowsOpenBesideTheEditorWhereThereIsRoom)
{
    const QRect editorFrame = frameOf(editor);
    EXPECT_EQ(!frameOf(*editor.allGlyphsWindow()).intersects(editorFrame), GetParam().allGlyphsBeside)
        << testing::PrintToString(frameOf(*editor.allGlyphsWindow())) << " " << testing::PrintToString(editorFrame);
    EXPECT_EQ(!frameOf(*editor.printPreviewWindow()).intersects(editorFrame), GetParam().previewBeside)
        << testing::PrintToString(frameOf(*editor.printPreviewWindow())) << " " << testing::PrintToString(editorFrame);
}

TEST_P(Placement, AllGlyphsShowsEverySlotWithoutScrolling)
{
    const AllGlyphsWindow& window = *editor.allGlyphsWindow();
    const auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    const QRect viewport = scroll->viewport()->rect();
    for (int slot = 0; slot < SlotCount; ++slot) {
        const SlotCellView* cell = window.cell(slot);
        const QRect shown(cell->mapTo(scroll->viewport(), QPoint(0, 0)), cell->size());
        EXPECT_TRUE(viewport.contains(shown)) << "slot " << slot << " at " << testing::PrintToString(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    testing::Values(PlacementCase{"small96", true, false, false}, PlacementCase{"small144", true, false, false},
                    PlacementCase{"small192", false, false, false}, PlacementCase{"medium96", true, false, false},
                    PlacementCase{"medium144", true, false, false}, PlacementCase{"medium192", true, false, false},
                    PlacementCase{"large96", true, true, true}, PlacementCase{"large144", true, true, true},
                    PlacementCase{"large192", true, true, true}),
    CaseName());

} // namespace
} // namespace rm4::test
