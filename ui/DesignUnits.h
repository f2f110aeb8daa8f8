// The windows are laid out in design units at 192 pixels per inch. Qt pixels
// follow the screen's logical resolution: a 96 ppi screen gets half the
// design size. The program scales its windows itself (UseDesignScaling), so
// at 192 ppi a design length is that many pixels; a device pixel ratio
// (QT_SCALE_FACTOR, or Qt's own scaling where the environment turns it on)
// adds the rest and is never applied here.
#pragma once

#include <QPaintDevice>
#include <QSize>
#include <QtGlobal>

namespace rm4 {

inline constexpr int DesignDpi = 192;

// The one scaling function: units at dpi logical dots per inch, rounded to
// the nearest pixel, halves away from zero, so that the same design length
// comes out the same wherever it is used.
constexpr int DesignToPixels(int units, int dpi)
{
    return (units * dpi + (units >= 0 ? DesignDpi / 2 : -DesignDpi / 2)) / DesignDpi;
}

inline int DesignToPixels(const QPaintDevice& device, int units) { return DesignToPixels(units, device.logicalDpiX()); }

inline QSize DesignToPixels(const QPaintDevice& device, QSize units)
{
    return {DesignToPixels(device, units.width()), DesignToPixels(device, units.height())};
}

// Device pixels per design unit: what a picture painted in device pixels
// scales its design lengths by, so that it is as sharp as the text.
inline qreal DesignDeviceScale(const QPaintDevice& device)
{
    return device.logicalDpiX() * device.devicePixelRatioF() / DesignDpi;
}

// The size, at newDpi, of a window that was size pixels at oldDpi and keeps
// its size in design units: its design size exactly when it had it (so
// rounding does not creep in from screen to screen), else size scaled.
inline QSize KeepDesignSize(QSize size, QSize designUnits, int oldDpi, int newDpi)
{
    const auto at = [&designUnits](int dpi) {
        return QSize(DesignToPixels(designUnits.width(), dpi), DesignToPixels(designUnits.height(), dpi));
    };
    if (size == at(oldDpi))
        return at(newDpi);
    const auto scaled = [&](int pixels) { return (pixels * newDpi + oldDpi / 2) / oldDpi; };
    return {scaled(size.width()), scaled(size.height())};
}

// Qt's own high-DPI scaling lays a window out at 96 dpi and multiplies every
// length by the device pixel ratio, so an odd design length comes out a
// device pixel too long at 192 dpi. The program scales its windows itself,
// from the screen's logical resolution, and leaves Qt's scaling off unless
// the environment asks for it (QT_ENABLE_HIGHDPI_SCALING=1). A global
// QT_SCALE_FACTOR still applies, as a device pixel ratio. Call before the
// application object is made.
inline void UseDesignScaling()
{
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

} // namespace rm4
