// The help windows on a small screen of 192 logical dots per inch (the
// first, where windows open) beside a screen of 96: they stay inside the
// screen they open on, and are scaled again when shown on a screen of
// another resolution. Sizes are compared in device pixels, so the same
// checks hold with Qt's scaling on and off.
#include "help/UAbout.h"
#include "help/uman.h"
#include "tests/support/Screens.h"
#include "ui/DesignUnits.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

namespace rm4::test {
namespace {

void ExpectDesignSize(const QWidget& widget, int qtPixels, int units, const char* what)
{
    EXPECT_TRUE(IsDesignLength(widget, qtPixels, units)) << what;
}

struct WindowCase {
    const char* objectName;
    std::unique_ptr<HelpWindow> (*make)();
    QSize designSize;
    QPoint designPos;
};

const WindowCase WindowCases[] = {
    {"Form1", [] { return std::unique_ptr<HelpWindow>(new TForm1); }, {611, 546}, {477, 439}},
    {"Form2", [] { return std::unique_ptr<HelpWindow>(new TForm2); }, {1202, 575}, {334, 439}},
};

class HelpWindowOnScreens : public OnTwoScreens<WindowCase> {
public:
    void expectDesignSizes(const HelpWindow& window) const
    {
        ExpectDesignSize(window, window.width(), GetParam().designSize.width(), "width");
        ExpectDesignSize(window, window.height(), GetParam().designSize.height(), "height");
        ExpectDesignSize(window, window.findChild<QPushButton*>(QStringLiteral("Button1"))->height(), 78,
                         "button height");
        if (const auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            ExpectDesignSize(window, memo->font().pixelSize(), 27, "font height");
    }

    std::unique_ptr<HelpWindow> window = GetParam().make();
};

TEST_P(HelpWindowOnScreens, StaysInsideTheSmallScreenAtItsDesignSize)
{
    window->present();
    ASSERT_EQ(window->screen(), small);
    expectDesignSizes(*window);

    // At its designed position the window would run off the screen.
    const QRect area = small->availableGeometry();
    const QRect designed(
        QPoint(DesignToPixels(*window, GetParam().designPos.x()), DesignToPixels(*window, GetParam().designPos.y())),
        window->frameGeometry().size());
    ASSERT_FALSE(area.contains(designed));
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " " << window->width() << "x"
        << window->height();
}

TEST_P(HelpWindowOnScreens, IsScaledAgainWhenShownOnAScreenOfAnotherResolution)
{
    window->present();
    window->hide();

    for (QScreen* screen : {other, small}) {
        SCOPED_TRACE(screen->name().toStdString());
        window->setScreen(screen);
        window->move(screen->availableGeometry().topLeft());
        window->present();
        ASSERT_EQ(window->screen(), screen);
        expectDesignSizes(*window);
        EXPECT_TRUE(screen->availableGeometry().contains(window->frameGeometry()));
        window->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(, HelpWindowOnScreens, testing::ValuesIn(WindowCases),
                         [](const auto& info) { return std::string(info.param.objectName); });

} // namespace
} // namespace rm4::test
