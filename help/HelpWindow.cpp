#include "help/HelpWindow.h"

#include "ui/DesignUnits.h"

#include <QPushButton>

namespace {
constexpr int ButtonHeight = 78;
}

THelpWindow::THelpWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize,
                         QPoint designPos)
    : QWidget(parent, Qt::Window)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(Px(designSize.width()), Px(designSize.height()));
    move(Px(designPos.x()), Px(designPos.y()));

    Button1 = new QPushButton(QStringLiteral("Dismiss"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &THelpWindow::Button1Click);
}

void THelpWindow::Present()
{
    show();
    raise();
    activateWindow();
}

void THelpWindow::Button1Click() { hide(); }

int THelpWindow::Px(int designUnits) const { return DesignToPixels(*this, designUnits); }

QRect THelpWindow::PxRect(int left, int top, int width, int height) const
{
    return {Px(left), Px(top), Px(width), Px(height)};
}

void THelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int buttonHeight = Px(ButtonHeight);
    Button1->setGeometry(0, height() - buttonHeight, width(), buttonHeight);
}
