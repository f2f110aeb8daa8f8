#include "editor/DotShape.h"

#include "ui/DesignUnits.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int DiameterUnits = 44;
constexpr int OutlineUnits = 1;
} // namespace

TDotShape::TDotShape(int number, QWidget* parent)
    : QWidget(parent)
    , number_(number)
{
    setObjectName(QStringLiteral("Shape%1").arg(number));
}

void TDotShape::SetColour(const QColor& colour)
{
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
}

void TDotShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1, DesignToPixels(*this, OutlineUnits));
    const auto diameter
        = std::min<qreal>({qreal(DesignToPixels(*this, DiameterUnits)), qreal(width()), qreal(height())});
    // The outline lies inside the circle's box, so nothing is clipped.
    const QRectF box((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    painter.setPen(QPen(Qt::black, pen));
    painter.setBrush(colour_);
    painter.drawEllipse(box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
}

void TDotShape::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come to this dot.
    event->accept();
}

void TDotShape::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    emit MouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}
