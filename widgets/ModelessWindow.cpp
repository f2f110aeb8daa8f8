#include "widgets/ModelessWindow.h"

#include "ui/DesignUnits.h"
#include "ui/ScreenFit.h"
#include "widgets/AccessibleRole.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace rm4 {

ModelessWindow::ModelessWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize,
                               Sizing sizing)
    : QWidget(parent, Qt::Window)
    , designSize_(designSize)
    , sizing_(sizing)
    , scale_(*this, [this](int oldDpi, int newDpi) { rescale(oldDpi, newDpi); })
{
    setObjectName(objectName);
    setWindowTitle(title);
    // A window of its own, which Qt would report as a client area.
    SetAccessibleRole(*this, QAccessible::Window);
}

void ModelessWindow::present()
{
    show();
    raise();
    activateWindow();
}

int ModelessWindow::px(int designUnits) const { return DesignToPixels(*this, designUnits); }

QRect ModelessWindow::pxRect(int left, int top, int width, int height) const
{
    return {px(left), px(top), px(width), px(height)};
}

void ModelessWindow::scaleToScreen()
{
    scale_.update();
    QScreen* screen = QGuiApplication::screenAt(pos());
    KeepInsideScreen(*this, screen != nullptr ? screen : QGuiApplication::primaryScreen());
}

void ModelessWindow::rescale(int oldDpi, int newDpi)
{
    // The designed size at first; later the window keeps its size in design
    // units, whatever the user made of it.
    QSize size
        = oldDpi == 0 ? QSize(px(designSize_.width()), px(designSize_.height())) : this->size() * newDpi / oldDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (sizing_ == Sizing::ResizableWithinScreen && oldDpi == 0 && screen != nullptr)
        size = size.boundedTo(screen->availableSize());
    if (sizing_ == Sizing::Fixed)
        setFixedSize(size);
    else
        resize(size);
    layOutContents();
}

void ModelessWindow::dismiss() { close(); }

void ModelessWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scale_.shown(windowHandle(), this);
    KeepInsideScreen(*this, screen());
}

void ModelessWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rm4
