/*
 * Works out where a window goes on its screen, frame included. FitFrame fits a rectangle into an
 * area one axis at a time, and PlaceBeside tries the four sides of an owner and passes its choice
 * to FitFrame. The frame's margins come from ExpectedFrameMargins, which may have to borrow
 * another window's; FitWhenFramed therefore lets a caller place the window again at its first
 * exposure.
 */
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
    // std::clamp needs a lower bound no greater than the upper, which a longer length would break.
    // One that fits is slid back: start 900, length 300 in an area from 0 to 1000 gives 700.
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
    // The window is the parent, so a watch that never fires is deleted with it.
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
            // Removed before fit_ runs, because moving the window may expose it again. The object
            // is still handling an event here, hence deleteLater.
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
    // minimum comes last and wins: 800 by 600 in an area of 640 by 480 with a minimum of 700 by
    // 300 gives 700 by 480.
    const QSize size = wanted.size().boundedTo(area.size()).expandedTo(minimum);
    return {FitAxis(wanted.left(), size.width(), area.left(), area.width()),
            FitAxis(wanted.top(), size.height(), area.top(), area.height()), size.width(), size.height()};
}

QRect PlaceBeside(QSize frame, const QRect& owner, const QRect& area, QSize smallest)
{
    // The room on each side of owner, and where a frame of a size goes there.
    const std::array<QRect, 4> rooms{
        QRect(QPoint(owner.right() + 1, area.top()), area.bottomRight()), // right
        QRect(area.topLeft(), QPoint(owner.left() - 1, area.bottom())), // left
        QRect(QPoint(area.left(), owner.bottom() + 1), area.bottomRight()), // below
        QRect(area.topLeft(), QPoint(area.right(), owner.top() - 1)), // above
    };
    const auto sideOf = [&owner](std::size_t side, QSize size) {
        switch (side) {
        case 0: return QPoint(owner.right() + 1, owner.top());
        case 1: return QPoint(owner.left() - size.width(), owner.top());
        case 2: return QPoint(owner.left(), owner.bottom() + 1);
        default: return QPoint(owner.left(), owner.top() - size.height());
        }
    };
    // The first pass tries the whole frame on all four sides before the second shrinks it, so a
    // full-size place above beats a smaller one on the right.
    for (const bool whole : {true, false}) {
        for (std::size_t side = 0; side < rooms.size(); ++side) {
            const QRect& room = rooms[side];
            const QSize size = whole ? frame : frame.boundedTo(room.size());
            if (room.isValid() && size.width() <= room.width() && size.height() <= room.height()
                && size.width() >= smallest.width() && size.height() >= smallest.height())
                return FitFrame(QRect(sideOf(side, size), size), room);
        }
    }
    QRect best;
    long long bestOverlap = -1;
    for (std::size_t side = 0; side < rooms.size(); ++side) {
        const QRect place = FitFrame(QRect(sideOf(side, frame), frame), area);
        const long long overlap = Overlap(place, owner);
        // Strictly less, so on a tie the earlier side stays.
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
    // Null margins count as a frame not known yet, and the search moves on to other windows.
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
    // Without a handle fit is not run at all.
    if (handle != nullptr)
        new ExposureWatch(handle, std::move(fit));
}

} // namespace rm4
