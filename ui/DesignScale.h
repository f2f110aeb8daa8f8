// Keeps a top-level window laid out for the logical resolution of the screen
// it is on: at creation, whenever it is shown, and whenever it moves to a
// screen of another resolution, so that it keeps its size in design units.
#pragma once

#include <QObject>
#include <QPaintDevice>
#include <QPointer>
#include <QScreen> // QWindow::screenChanged carries a QScreen*
#include <QWindow>

#include <functional>
#include <utility>

namespace rm4 {

class DesignScale {
public:
    // relayout(oldDpi, newDpi) lays the window out for the logical
    // resolution newDpi; oldDpi is the one it was laid out for before, 0 the
    // first time (the same as newDpi when only the device pixel ratio
    // changed).
    using Relayout = std::function<void(int oldDpi, int newDpi)>;

    // window is the window's own paint device; it must outlive this object.
    DesignScale(const QPaintDevice& window, Relayout relayout)
        : window_(window)
        , relayout_(std::move(relayout))
    {
    }

    // Lays the window out again when its resolution or its device pixel
    // ratio is not the one it was last laid out for: pictures drawn in
    // device pixels are drawn again for a new ratio.
    void update()
    {
        const int dpi = window_.logicalDpiX();
        const qreal ratio = window_.devicePixelRatioF();
        if (dpi == dpi_ && ratio == ratio_)
            return;
        ratio_ = ratio;
        const int oldDpi = std::exchange(dpi_, dpi);
        relayout_(oldDpi, dpi);
    }

    // From the window's showEvent: update(), and again each time the window
    // (handle, its platform window) moves to another screen. context is the
    // window's widget, which owns this object.
    void shown(QWindow* handle, QObject* context)
    {
        if (handle != nullptr && handle != followed_) {
            followed_ = handle;
            QObject::connect(handle, &QWindow::screenChanged, context, [this] { update(); });
        }
        update();
    }

    int dpi() const { return dpi_; }

private:
    const QPaintDevice& window_;
    Relayout relayout_;
    int dpi_ = 0;
    qreal ratio_ = 0;
    QPointer<QWindow> followed_;
};

} // namespace rm4
