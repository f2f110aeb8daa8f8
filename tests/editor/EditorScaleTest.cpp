// The window on a screen of 192 logical dots per inch: every control sits at
// its design units in device pixels, twice its size at 96 dpi. The tests run
// twice, once with Qt's scaling off (the window is laid out at 192 dpi) and
// once with it on (96 dpi times a device pixel ratio of 2).
#include "tests/editor/EditorTestSupport.h"

#include <cmath>

namespace rm4::test {
namespace {

using EditorAt192Dpi = EditorFixture;

TEST_F(EditorAt192Dpi, ControlsSitAtTheirDesignUnitsInDevicePixels)
{
    const qreal ratio = window.devicePixelRatio();
    ASSERT_EQ(qRound(window.logicalDpiX() * ratio), 192) << "not run on the 192 dpi screen";

    // Qt pixels of a scaled window are ratio device pixels wide, so a
    // design size may come out up to ratio - 1 device pixels larger.
    const int slack = qRound(ratio) - 1;
    auto expectDevicePixels = [&](int qtPixels, int units, const std::string& what) {
        EXPECT_LE(std::abs(qRound(qtPixels * ratio) - units), slack) << what;
    };

    for (const DesignBox& box : DesignLayout) {
        const QWidget* widget = window.findChild<QWidget*>(QString::fromLatin1(box.name));
        ASSERT_NE(widget, nullptr) << box.name;
        const QRect r = widget->geometry();
        expectDevicePixels(r.x(), box.left, std::string(box.name) + " left");
        expectDevicePixels(r.y(), box.top, std::string(box.name) + " top");
        expectDevicePixels(r.width(), box.width, std::string(box.name) + " width");
        expectDevicePixels(r.height(), box.height, std::string(box.name) + " height");
    }
    for (int n = 1; n <= DotCount; ++n) {
        const DotPos pos = DotPosition(n);
        const QPoint at = window.shapes()[static_cast<std::size_t>(n - 1)]->pos();
        expectDevicePixels(at.x(), 24 + 48 * (pos.column - 1), "dot " + std::to_string(n) + " left");
        expectDevicePixels(at.y(), 24 + 80 * (pos.row - 1), "dot " + std::to_string(n) + " top");
    }
    expectDevicePixels(window.centralWidget()->width(), 1000, "client width");
    expectDevicePixels(window.centralWidget()->height(), 775, "client height");
    expectDevicePixels(window.findChild<QLabel*>(QStringLiteral("Laddr"))->font().pixelSize(), 27, "font height");
}

// Pictures of the dots drawn in device pixels.
TEST_F(EditorAt192Dpi, DotPicturesFollowTheStateAndTheSize) { ExpectDotPicturesFollowStateAndSize(); }

} // namespace
} // namespace rm4::test
