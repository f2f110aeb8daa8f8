#include "editor/DotShape.h"

#include "image/DotColours.h"
#include "ui/DesignUnits.h"
#include "ui/GlyphPainter.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace rm4 {

namespace {
constexpr int DiameterUnits = 44;
constexpr int OutlineUnits = 1;

struct DotPictureKey {
    DotState state;
    int width;
    int height;
    qreal diameter;
    qreal pen;
    qreal ratio;
    bool operator==(const DotPictureKey&) const = default;
};

// The 72 dots come in a handful of states at one size, so each picture is
// drawn once and copied: an antialiased circle costs far more than the
// copy, which matters most for the first frame after start. A scale change
// brings new sizes; the pictures of old ones are dropped now and then.
QImage DotPicture(const DotPictureKey& key)
{
    static std::vector<std::pair<DotPictureKey, QImage>> pictures;
    for (const auto& [drawn, picture] : pictures)
        if (drawn == key)
            return picture;

    constexpr std::size_t Kept = 32;
    if (pictures.size() >= Kept)
        pictures.clear();
    QImage picture(QSize(key.width, key.height) * key.ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(key.ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline lies inside the circle's box, so nothing is clipped.
    PaintDot(painter,
             QRectF((key.width - key.diameter) / 2, (key.height - key.diameter) / 2, key.diameter, key.diameter),
             key.state, key.pen);
    painter.end();
    pictures.emplace_back(key, picture);
    return picture;
}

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
    const qreal pen = std::max(1, DesignToPixels(*this, OutlineUnits));
    const auto diameter
        = std::min<qreal>({qreal(DesignToPixels(*this, DiameterUnits)), qreal(width()), qreal(height())});
    QPainter(this).drawImage(QPointF(0, 0),
                             DotPicture({state_, width(), height(), diameter, pen, devicePixelRatioF()}));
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
