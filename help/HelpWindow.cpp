#include "help/HelpWindow.h"

#include "ui/DesignUnits.h"
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace rm4 {

namespace {
constexpr int ButtonHeight = 78;
}

HelpWindow::HelpWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize,
                       QPoint designPos, bool fixedSize)
    : QWidget(parent, Qt::Window)
    , designSize_(designSize)
    , fixedSize_(fixedSize)
    , scale_(*this, [this](int oldDpi, int newDpi) { rescale(oldDpi, newDpi); })
{
    setObjectName(objectName);
    setWindowTitle(title);
    move(px(designPos.x()), px(designPos.y()));

    Button1 = new QPushButton(QStringLiteral("Dismiss"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &HelpWindow::Button1Click);
}

void HelpWindow::present()
{
    show();
    raise();
    activateWindow();
}

void HelpWindow::Button1Click() { hide(); }

int HelpWindow::px(int designUnits) const { return DesignToPixels(*this, designUnits); }

QRect HelpWindow::pxRect(int left, int top, int width, int height) const
{
    return {px(left), px(top), px(width), px(height)};
}

void HelpWindow::scaleToScreen()
{
    scale_.update();
    // Inside the screen of its designed position before the window is
    // created, so that it is created on that screen.
    QScreen* screen = QGuiApplication::screenAt(pos());
    KeepInsideScreen(*this, screen != nullptr ? screen : QGuiApplication::primaryScreen());
}

void HelpWindow::rescale(int oldDpi, int newDpi)
{
    // The designed size at first; later the window keeps its size in design
    // units, whatever the user made of it.
    const QSize size
        = oldDpi == 0 ? QSize(px(designSize_.width()), px(designSize_.height())) : this->size() * newDpi / oldDpi;
    if (fixedSize_)
        setFixedSize(size);
    else
        resize(size);
    layOut();
}

void HelpWindow::layOut()
{
    const int buttonHeight = px(ButtonHeight);
    Button1->setGeometry(0, height() - buttonHeight, width(), buttonHeight);
    layOutContents();
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scale_.shown(windowHandle(), this);
    KeepInsideScreen(*this, screen());
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rm4
