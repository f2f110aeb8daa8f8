#include "editor/DotShape.h"

#include "image/DotColours.h"
#include "ui/DesignUnits.h"
#include "ui/GlyphPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace rm4 {

namespace {
constexpr int DiameterUnits = 44;
constexpr int OutlineUnits = 1;
} // namespace

DotShape::DotShape(int number, QWidget* parent)
    : QWidget(parent)
    , number_(number)
{
    setObjectName(QStringLiteral("Shape%1").arg(number));
}

void DotShape::setState(DotState state)
{
    if (state == state_)
        return;
    state_ = state;
    update();
}

QColor DotShape::colour() const { return QColor(static_cast<QRgb>(DotRgb(state_))); }

void DotShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1, DesignToPixels(*this, OutlineUnits));
    const auto diameter
        = std::min<qreal>({qreal(DesignToPixels(*this, DiameterUnits)), qreal(width()), qreal(height())});
    // The outline lies inside the circle's box, so nothing is clipped.
    PaintDot(painter, QRectF((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter), state_, pen);
}

void DotShape::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come to this dot.
    event->accept();
}

void DotShape::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

} // namespace rm4
