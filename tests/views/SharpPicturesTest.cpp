// The pictures the view windows paint, on screens of device pixel ratio 1,
// 1.5 and 2 with Qt's own scaling on: each is drawn in the screen's device
// pixels, so its pixel size follows the ratio and what reaches the screen
// is, pixel for pixel, the shared painter's picture at that size, as sharp
// as at ratio 1 and never a smaller picture stretched.
#include "image/CodeLabels.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Screens.h"
#include "tool/SlotLabels.h"
#include "views/AllGlyphsWindow.h"
#include "views/PrintPreviewWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QPixmap>

namespace rm4::test {
namespace {

struct RatioCase {
    const char* name;
    const char* screen; // in ThreeRatios.json
    double ratio;
};

class SharpPictures : public testing::TestWithParam<RatioCase> {
protected:
    void SetUp() override
    {
        screen = ScreenNamed(GetParam().screen);
        ASSERT_NE(screen, nullptr) << "not run with the screens of ThreeRatios.json";
        ASSERT_EQ(screen->devicePixelRatio(), GetParam().ratio) << "not run with Qt's scaling";
        editor.setScreen(screen);
        editor.move(screen->availableGeometry().topLeft());
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // What the widget shows, in device pixels.
    static QImage shown(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

public:
    QScreen* screen = nullptr;
    ScriptedDialogs dialogs;
    TZAZIREZI editor{dialogs};
};

TEST_P(SharpPictures, AllGlyphsCellsAreTheSharedPaintersPicturesAtTheScreensPixels)
{
    editor.findChild<QAction*>(QStringLiteral("MALL"))->trigger();
    AllGlyphsWindow& window = *editor.allGlyphsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.devicePixelRatio(), GetParam().ratio);
    // The window has room for its design size: a cell unit is one pixel
    // at 96 dpi, ratio device pixels here.
    EXPECT_DOUBLE_EQ(window.cellScale(), GetParam().ratio);
    for (int slot : {0, 5, 27}) {
        SCOPED_TRACE(slot);
        SlotCellView& cell = *window.cell(slot);
        const QImage expected
            = RenderSlotCell(SlotPicture(editor.fontBuf(), SlotAddr(slot)),
                             {QString::fromStdString(SlotHeading(slot)), QString::fromStdString(CodeLabel(slot))},
                             GetParam().ratio)
                  .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(expected.size(), SlotCellSize(GetParam().ratio));
        const QImage screenPixels = shown(cell);
        const QPoint origin = cell.pictureOrigin() * GetParam().ratio;
        EXPECT_EQ(screenPixels.copy(QRect(origin, expected.size())), expected);
    }
}

TEST_P(SharpPictures, ThePrintedPageIsTheSharedPaintersPageAtTheScreensPixels)
{
    editor.findChild<QAction*>(QStringLiteral("MPREVIEW"))->trigger();
    PrintPreviewWindow& window = *editor.printPreviewWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.findChild<QLineEdit*>(QStringLiteral("PreviewText"))->setText(QStringLiteral("RYRY 73"));
    PrintedPageView& page = *window.page();
    const double deviceScale = page.scale() * GetParam().ratio;
    const QSize size = PrintedPageSize(page.lines(), deviceScale);
    QImage expected(size, QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        PrintedPagePainter(deviceScale).paint(painter, page.lines(), expected.rect());
    }
    const QImage screenPixels = shown(page);
    EXPECT_EQ(screenPixels.copy(expected.rect()), expected);
}

INSTANTIATE_TEST_SUITE_P(Ratios, SharpPictures,
                         testing::Values(RatioCase{"One", "ratio1", 1.0}, RatioCase{"OneAndAHalf", "ratio1.5", 1.5},
                                         RatioCase{"Two", "ratio2", 2.0}),
                         CaseName());

} // namespace
} // namespace rm4::test
