// The window is laid out in design units at 192 pixels per inch. Qt pixels
// follow the screen's logical resolution: a 96 ppi screen gets half the
// design size, and on high-density screens Qt's own device pixel ratio adds
// the rest, so the ratio is never applied here.
#pragma once

#include <QPaintDevice>

namespace rm4 {

inline constexpr int DesignDpi = 192;

inline int DesignToPixels(const QPaintDevice& device, int units)
{
    const int dpi = device.logicalDpiX();
    // Rounded to the nearest pixel, halves away from zero.
    return (units * dpi + (units >= 0 ? DesignDpi / 2 : -DesignDpi / 2)) / DesignDpi;
}

} // namespace rm4
