// Keeping a window inside the part of its screen that windows may take.
#pragma once

#include <QPoint>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace rm4 {

// Where a window's frame goes so that it lies inside area, a screen's
// available area: where it is, when it already does; where it is larger
// than the area, its top left corner stays inside.
inline QPoint PlaceInside(const QRect& frame, const QRect& area)
{
    return {std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()))};
}

// Moves a top-level widget into the available area of screen, where its
// position would leave part of it outside. Nothing without a screen.
template <class Window>
void KeepInsideScreen(Window& window, const QScreen* screen)
{
    if (screen == nullptr)
        return;
    const QPoint place = PlaceInside(window.frameGeometry(), screen->availableGeometry());
    if (place != window.frameGeometry().topLeft())
        window.move(place);
}

} // namespace rm4
