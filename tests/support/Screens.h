// Windows on the screens of SmallScreen192Dpi.json, which Qt's offscreen
// platform reads: a small screen of 192 logical dots per inch, "small192",
// where windows open, beside one of 96, "wide96".
#pragma once

#include "ui/DesignUnits.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace rm4::test {

inline QScreen* ScreenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    return nullptr;
}

// Whether a length of qtPixels takes as many device pixels on the widget's
// screen as units design units, within the rounding to whole Qt pixels (a
// Qt pixel of a scaled window is several device pixels wide). So the same
// checks hold with Qt's scaling on and off.
inline bool IsDesignLength(const QWidget& widget, int qtPixels, int units)
{
    const double ratio = widget.devicePixelRatio();
    return std::abs(qtPixels * ratio - units * widget.logicalDpiX() * ratio / DesignDpi) <= ratio;
}

// A table's fixture on the two screens.
template <class Param>
class OnTwoScreens : public testing::TestWithParam<Param> {
public:
    void SetUp() override
    {
        small = ScreenNamed("small192");
        other = ScreenNamed("wide96");
        ASSERT_TRUE(small != nullptr && other != nullptr) << "not run with the two screens";
        ASSERT_EQ(QGuiApplication::primaryScreen(), small);
    }

    QScreen* small = nullptr;
    QScreen* other = nullptr;
};

} // namespace rm4::test
