/*
 * Keeps a separate window at a designed size whatever the screen's resolution. A change reaches
 * rescale through scale_, which resizes the window and then lays out its contents. Scaling comes
 * before the fit to the screen, since a new size can push an edge outside.
 */
#include "editor/ViewWindow.h"

#include "ui/DesignUnits.h"
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace rm4 {

ViewWindow::ViewWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize)
    : QWidget(parent, Qt::Window)
    , designSize_(designSize)
    , scale_(*this, [this](int oldDpi, int newDpi) { rescale(oldDpi, newDpi); })
{
    setObjectName(objectName);
    setWindowTitle(title);
}

void ViewWindow::present()
{
    show();
    raise();
    activateWindow();
}

int ViewWindow::px(int designUnits) const { return DesignToPixels(*this, designUnits); }

// Whole-number factor, rounded down and at least 1: at 192 pixels per inch 22 units are 22 pixels,
// giving 2; at 96 they are 11, giving 1.
int ViewWindow::pictureScale() const { return std::max(1, px(22) / 11); }

void ViewWindow::scaleToScreen()
{
    scale_.update();
    // screenAt gives null when the position lies on no screen, so the primary one stands in.
    QScreen* screen = QGuiApplication::screenAt(pos());
    KeepInsideScreen(*this, screen != nullptr ? screen : QGuiApplication::primaryScreen());
}

void ViewWindow::rescale(int oldDpi, int newDpi)
{
    // The designed size at first, no larger than the screen allows; later
    // the window keeps its size in design units.
    QSize size
        = oldDpi == 0 ? QSize(px(designSize_.width()), px(designSize_.height())) : this->size() * newDpi / oldDpi;
    if (const QScreen* screen = QGuiApplication::primaryScreen(); oldDpi == 0 && screen != nullptr)
        size = size.boundedTo(screen->availableSize());
    resize(size);
    layOutContents();
}

void ViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scale_.shown(windowHandle(), this);
    KeepInsideScreen(*this, screen());
}

void ViewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rm4
