// Keeping a top-level window inside the part of its screen that windows may
// take (the screen's available area), frame and title bar included. Every
// window places itself through FitFrame: the editor centred, the help
// windows at their designed places, the view windows beside the editor.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWindow>

#include <functional>
#include <optional>

namespace rm4 {

// Where a window's frame goes: wanted, no larger than area down to minimum,
// moved the least that puts it inside area. On an axis where it is still
// larger than the area it starts at the area's left or top edge, so that
// its title bar, its menus and its left side stay on the screen.
QRect FitFrame(const QRect& wanted, const QRect& area, QSize minimum);
inline QRect FitFrame(const QRect& wanted, const QRect& area) { return FitFrame(wanted, area, wanted.size()); }

// Where a window's frame of size frame goes beside owner's frame, inside
// area: right of it, else left, else below, else above, the first side
// where it fits without covering owner, level with owner's top (right or
// left) or left edge (below or above) as far as the area lets it. Where no
// side has room for the whole frame, the first side with room for it made
// smaller, down to smallest. Where none has, the place inside area that
// covers owner least.
QRect PlaceBeside(QSize frame, const QRect& owner, const QRect& area, QSize smallest);

// The frame the window system puts around window: its own once it has
// one; before that, the frame of another visible top-level window, which
// the window manager frames alike; else none.
QMargins ExpectedFrameMargins(const QWindow* window);
// A frame that stands for every window's in place of the one the platform
// reports, until it is taken back with std::nullopt. Qt's offscreen
// platform frames windows with 2 pixels and no title bar, so tests put a
// window manager's frame here.
void SetStandInFrameMargins(std::optional<QMargins> margins);

// Runs fit once, when handle is first exposed: on X11 a window's frame is
// known only once the window manager has put it around the window, and a
// window placed with a frame guessed wrong is placed again then.
void FitWhenFramed(QWindow* handle, std::function<void()> fit);

// A top-level widget's frame: its geometry with the frame around it.
template <class Window>
QRect FrameGeometry(const Window& window)
{
    return window.geometry().marginsAdded(ExpectedFrameMargins(window.windowHandle()));
}

// Gives a top-level widget the frame geometry frame.
template <class Window>
void SetFrameGeometry(Window& window, const QRect& frame)
{
    const QRect client = frame.marginsRemoved(ExpectedFrameMargins(window.windowHandle()));
    if (client != window.geometry())
        window.setGeometry(client);
}

// Moves a top-level widget into the available area of screen, where its
// position would leave part of it outside. Nothing without a screen.
template <class Window>
void KeepInsideScreen(Window& window, const QScreen* screen)
{
    if (screen != nullptr)
        SetFrameGeometry(window, FitFrame(FrameGeometry(window), screen->availableGeometry()));
}

} // namespace rm4
