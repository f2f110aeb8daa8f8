#include "editor/DotShape.h"

#include "image/DotColours.h"
#include "ui/DesignUnits.h"
#include "ui/GlyphPainter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace rm4 {

namespace {
constexpr int DiameterUnits = 44;
constexpr int OutlineUnits = 1;
// The frame of the dot that has the keyboard focus.
constexpr int FocusFrameUnits = 3;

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

bool IsOnState(DotState state) { return state == DotState::On || state == DotState::Mark || state == DotState::Error; }

// A dot as assistive technology sees it: a check box named after its row,
// column and state, checked while it is on, unavailable when disabled, whose
// toggle action is Space.
class DotShapeAccessible final : public QAccessibleWidget {
public:
    explicit DotShapeAccessible(DotShape* dot)
        : QAccessibleWidget(dot, QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return dot()->accessibleText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = IsOnState(dot()->state());
        if (dot()->state() == DotState::Disabled)
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (dot()->state() != DotState::Disabled)
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == toggleAction() || actionName == pressAction())
            emit dot()->keyDown(dot(), Qt::Key_Space);
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    DotShape* dot() const { return static_cast<DotShape*>(widget()); }
};

QAccessibleInterface* DotShapeAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("rm4::DotShape") && object != nullptr && object->isWidgetType())
        return new DotShapeAccessible(static_cast<DotShape*>(object));
    return nullptr;
}

} // namespace

DotShape::DotShape(int number, QWidget* parent)
    : QWidget(parent)
    , number_(number)
{
    static const bool FactoryInstalled = [] {
        QAccessible::installFactory(DotShapeAccessibleFactory);
        return true;
    }();
    (void)FactoryInstalled;
    setObjectName(QStringLiteral("Shape%1").arg(number));
    // The window gives the keyboard focus to one dot at a time.
    setFocusPolicy(Qt::NoFocus);
}

void DotShape::setState(DotState state)
{
    if (state == state_)
        return;
    const bool wasOn = IsOnState(state_);
    state_ = state;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        if (wasOn != IsOnState(state_)) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent checked(this, changed);
            QAccessible::updateAccessibility(&checked);
        }
    }
}

QColor DotShape::colour() const { return QColor(static_cast<QRgb>(DotRgb(state_))); }

QString DotShape::accessibleText() const
{
    const DotPos pos = DotPosition(number_);
    QString what;
    switch (state_) {
    case DotState::Off: what = number_ == MarkDot ? tr("end-of-character mark, off") : tr("off"); break;
    case DotState::On: what = tr("on"); break;
    case DotState::Mark: what = tr("end-of-character mark, on"); break;
    case DotState::Error: what = tr("on, beside another dot"); break;
    case DotState::Disabled: what = tr("disabled"); break;
    case DotState::StrayBit:
    case DotState::MissingMark: break; // never in the editor's grid
    }
    return tr("Row %1, column %2: %3").arg(pos.row).arg(pos.column).arg(what);
}

void DotShape::paintEvent(QPaintEvent*)
{
    const qreal pen = std::max(1, DesignToPixels(*this, OutlineUnits));
    const auto diameter
        = std::min<qreal>({qreal(DesignToPixels(*this, DiameterUnits)), qreal(width()), qreal(height())});
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), DotPicture({state_, width(), height(), diameter, pen, devicePixelRatioF()}));
    if (hasFocus() && focusShown_) {
        const int frame = std::max(2, DesignToPixels(*this, FocusFrameUnits));
        painter.setPen(QPen(palette().color(QPalette::Highlight), frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = frame / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
}

void DotShape::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come to this dot.
    event->accept();
    emit mouseDown(this, mapToParent(event->position().toPoint()));
}

void DotShape::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() != Qt::NoButton)
        emit mouseMove(this, mapToParent(event->position().toPoint()));
}

void DotShape::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

void DotShape::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const auto key = static_cast<Qt::Key>(event->key());
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (modifiers != Qt::NoModifier || !(arrow || key == Qt::Key_Space)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    showFocus(true);
    // Space held down toggles once, as a click does.
    if (key == Qt::Key_Space && event->isAutoRepeat())
        return;
    emit keyDown(this, key);
}

void DotShape::focusInEvent(QFocusEvent* event)
{
    // QWidget's own handlers would repaint on every change of the focus.
    switch (event->reason()) {
    case Qt::MouseFocusReason: showFocus(false); break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: break; // back as it was
    default: showFocus(true); break;
    }
    // Only a dot that shows its frame looks different with the focus.
    if (focusShown_)
        update();
}

void DotShape::showFocus(bool shown)
{
    if (std::exchange(focusShown_, shown) != shown)
        update();
}

void DotShape::focusOutEvent(QFocusEvent* /*event*/)
{
    if (focusShown_)
        update();
}

} // namespace rm4
