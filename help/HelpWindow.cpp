/*
 * Keeps the button across the bottom edge and hands the space above it to the subclass's
 * layOutAboveButton, again on every resize. The constructor lays nothing out, because the
 * subclass's widgets do not exist yet.
 */
#include "help/HelpWindow.h"

#include <QPushButton>
#include <QScreen>

namespace rm4 {

namespace {
constexpr int ButtonHeight = 78;
}

HelpWindow::HelpWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize,
                       QPoint designPos, bool fixedSize)
    : ModelessWindow(parent, objectName, title, designSize, fixedSize ? Sizing::Fixed : Sizing::Resizable)
    , designPos_(designPos)
{
    Button1 = new QPushButton(tr("Dismiss"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &HelpWindow::Button1Click);
}

void HelpWindow::Button1Click() { hide(); }

// The offset starts at the given screen's own corner, so on a screen that begins at x = 1920 the
// window opens there.
QRect HelpWindow::firstPlace(const QScreen& screen, QSize frame) const
{
    return {screen.geometry().topLeft() + QPoint(px(designPos_.x()), px(designPos_.y())), frame};
}

void HelpWindow::dismiss() { Button1Click(); }

void HelpWindow::layOutContents()
{
    const int buttonHeight = px(ButtonHeight);
    Button1->setGeometry(0, height() - buttonHeight, width(), buttonHeight);
    layOutAboveButton();
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    ModelessWindow::resizeEvent(event);
    layOutContents();
}

} // namespace rm4
