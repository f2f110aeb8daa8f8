/*
 * Picks the first position of a view window, beside a visible editor or else the base class's
 * default, and scales its pictures by logical DPI.
 */
#include "views/ViewWindow.h"

#include "ui/DesignUnits.h"
#include "ui/ScreenFit.h"

namespace rm4 {

ViewWindow::ViewWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize)
    : ModelessWindow(parent, objectName, title, designSize, Sizing::ResizableWithinScreen)
{
}

double ViewWindow::pictureScale() const { return 2.0 * logicalDpiX() / DesignDpi; }

QRect ViewWindow::firstPlace(const QScreen& screen, QSize frame) const
{
    const QWidget* editor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // A hidden editor gives no useful place to sit beside.
    if (editor == nullptr || !editor->isVisible())
        return ModelessWindow::firstPlace(screen, frame);
    // A 1800 by 1200 frame may shrink to 1350 by 900.
    return PlaceBeside(frame, FrameGeometry(*editor), screen.availableGeometry(), frame * 3 / 4);
}

} // namespace rm4
