// The window base of the help and view windows on a small screen of 192
// logical dots per inch (where windows open) beside one of 96: its size
// as each way of sizing asks, inside the screen, again in design units on
// the other screen, and the Cancel key. Sizes are compared in device
// pixels, so the same checks hold with Qt's scaling on and off.
#include "widgets/ModelessWindow.h"
#include "tests/support/CaseName.h"
#include "tests/support/Screens.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace rm4::test {
namespace {

class Window : public ModelessWindow {
public:
    using ModelessWindow::Sizing;

    Window(QSize designSize, Sizing sizing)
        : ModelessWindow(nullptr, QStringLiteral("Probe"), QStringLiteral("Probe"), designSize, sizing)
    {
        scaleToScreen();
    }

    int layOuts = 0;

protected:
    void layOutContents() override { ++layOuts; }
};

struct SizingCase {
    const char* name;
    friend void PrintTo(const SizingCase& c, std::ostream* out) { *out << c.name; }
    Window::Sizing sizing;
    QSize design; // the small screen is 1280 by 720 device pixels
    bool fitted; // made smaller to fit the screen
};

class Sizing : public OnTwoScreens<SizingCase> {};

TEST_P(Sizing, OpensAtItsDesignSizeInsideTheScreenAndKeepsItOnAnother)
{
    const SizingCase& c = GetParam();
    Window window(c.design, c.sizing);
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.screen(), small);
    EXPECT_EQ(window.layOuts, 1);
    // A window larger than the screen keeps its top left corner on it.
    EXPECT_TRUE(small->availableGeometry().contains(window.frameGeometry().topLeft()));
    if (c.fitted) {
        EXPECT_EQ(window.frameGeometry(), small->availableGeometry());
    } else {
        EXPECT_TRUE(small->availableGeometry().contains(window.frameGeometry()));
        EXPECT_TRUE(IsDesignLength(window, window.width(), c.design.width())) << window.width();
        EXPECT_TRUE(IsDesignLength(window, window.height(), c.design.height())) << window.height();
    }
    EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.sizing == Window::Sizing::Fixed);

    // On a screen of half the resolution the window takes half the device
    // pixels: it keeps its size in design units.
    const QSize before = window.size() * window.devicePixelRatio();
    window.hide();
    window.setScreen(other);
    window.move(other->availableGeometry().topLeft());
    window.present();
    ASSERT_EQ(window.screen(), other);
    const QSize after = window.size() * window.devicePixelRatio();
    EXPECT_LE(std::abs(2 * after.width() - before.width()), 2) << before.width() << " then " << after.width();
    EXPECT_LE(std::abs(2 * after.height() - before.height()), 2) << before.height() << " then " << after.height();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Sizing,
    testing::Values(SizingCase{"Fixed", Window::Sizing::Fixed, {600, 500}, false},
                    SizingCase{"Resizable", Window::Sizing::Resizable, {600, 500}, false},
                    SizingCase{"ResizableWithinScreen", Window::Sizing::ResizableWithinScreen, {600, 500}, false},
                    SizingCase{
                        "ResizableWithinScreenTooLarge", Window::Sizing::ResizableWithinScreen, {1860, 1720}, true}),
    CaseName());

TEST(ModelessWindow, TheCancelKeyClosesItAndOtherKeysDoNot)
{
    Window window({600, 500}, Window::Sizing::Resizable);
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_A);
    QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace rm4::test
