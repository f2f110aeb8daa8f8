#include "ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <array>
#include <utility>

namespace rm4 {

namespace {

// On one axis: the start of a length inside [areaStart, areaStart + areaLength).
int FitAxis(int start, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

long long Overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

std::optional<QMargins>& StandInFrame()
{
    static std::optional<QMargins> standIn;
    return standIn;
}

// Runs its function at the first exposure of the window it watches, then
// goes away.
class ExposureWatch : public QObject {
public:
    ExposureWatch(QWindow* handle, std::function<void()> fit)
        : QObject(handle)
        , fit_(std::move(fit))
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            fit_();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> fit_;
};

} // namespace

QRect FitFrame(const QRect& wanted, const QRect& area, QSize minimum)
{
    const QSize size = wanted.size().boundedTo(area.size()).expandedTo(minimum);
    return {FitAxis(wanted.left(), size.width(), area.left(), area.width()),
            FitAxis(wanted.top(), size.height(), area.top(), area.height()), size.width(), size.height()};
}

QRect PlaceBeside(QSize frame, const QRect& owner, const QRect& area)
{
    const std::array<QPoint, 4> sides{
        QPoint(owner.right() + 1, owner.top()), // right
        QPoint(owner.left() - frame.width(), owner.top()), // left
        QPoint(owner.left(), owner.bottom() + 1), // below
        QPoint(owner.left(), owner.top() - frame.height()), // above
    };
    QRect best;
    long long bestOverlap = -1;
    for (const QPoint& side : sides) {
        const QRect place = FitFrame(QRect(side, frame), area);
        const long long overlap = Overlap(place, owner);
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = place;
            bestOverlap = overlap;
        }
    }
    return best;
}

QMargins ExpectedFrameMargins(const QWindow* window)
{
    if (StandInFrame())
        return *StandInFrame();
    if (window != nullptr && !window->frameMargins().isNull())
        return window->frameMargins();
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other != window && other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    return {};
}

void SetStandInFrameMargins(std::optional<QMargins> margins) { StandInFrame() = margins; }

void FitWhenFramed(QWindow* handle, std::function<void()> fit)
{
    if (handle != nullptr)
        new ExposureWatch(handle, std::move(fit));
}

} // namespace rm4
