#include "widgets/ModelessWindow.h"

#include "ui/DesignUnits.h"
#include "ui/ScreenFit.h"
#include "widgets/AccessibleRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace rm4 {

namespace {

// To a screen reader a window beside the editor is a window, as the
// editor is, where Qt would make a plain widget of it.
QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("rm4::ModelessWindow") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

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
    if (parent != nullptr && parent->screen() != nullptr) {
        // On the parent's screen from the start: a window made where its
        // position lies on another screen would move there.
        setScreen(parent->screen());
        move(parent->screen()->availableGeometry().topLeft());
    }
    QAccessible::installFactory(WindowAccessibleFactory);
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

void ModelessWindow::scaleToScreen() { scale_.update(); }

QRect ModelessWindow::firstPlace(const QScreen&, QSize frame) const { return {FrameGeometry(*this).topLeft(), frame}; }

void ModelessWindow::rescale(int oldDpi, int newDpi)
{
    // The designed size at first; later the window keeps its size in design
    // units, whatever the user made of it.
    QSize size
        = oldDpi == 0 ? DesignToPixels(*this, designSize_) : KeepDesignSize(this->size(), designSize_, oldDpi, newDpi);
    // Made no larger than the screen, so that it is made on it; the frame
    // is taken into account when it is placed.
    if (sizing_ == Sizing::ResizableWithinScreen && oldDpi == 0 && screen() != nullptr)
        size = size.boundedTo(screen()->availableSize());
    if (sizing_ == Sizing::Fixed)
        setFixedSize(size);
    else
        resize(size);
    layOutContents();
}

void ModelessWindow::placeOnScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = ExpectedFrameMargins(windowHandle());
    QSize frameSize = size().grownBy(frame);
    // A window that may shrink does so down to its smallest size.
    const QSize smallest = sizing_ == Sizing::ResizableWithinScreen
        ? minimumSizeHint().expandedTo(minimumSize()).grownBy(frame)
        : frameSize;
    frameSize = frameSize.boundedTo(area.size()).expandedTo(smallest);
    SetFrameGeometry(*this, FitFrame(firstPlace(*screen, frameSize), area, smallest));
}

void ModelessWindow::dismiss() { close(); }

void ModelessWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scale_.shown(windowHandle(), this);
    if (placed_) {
        KeepInsideScreen(*this, screen());
        return;
    }
    placed_ = true;
    placeOnScreen();
    FitWhenFramed(windowHandle(), [this] { KeepInsideScreen(*this, screen()); });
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
