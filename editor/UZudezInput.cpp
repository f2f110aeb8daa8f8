// The editor window's grid from the keyboard and by dragging, and the keys
// of its buttons. A drag and a key press edit the grid by the rules of a
// click (image/GlyphGrid.h); the keys of the buttons run the buttons'
// handlers, prompts included.
#include "editor/DotShape.h"
#include "editor/UZudez.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace rm4 {

namespace {

// The name of the step a drag makes, as Undo and Redo show it.
const char* const DragStep = QT_TRANSLATE_NOOP("rm4::TZAZIREZI", "drag");

// Where the segment from a to b first meets box (edges included), as a
// fraction of the way from a, or nothing when it misses the box.
std::optional<double> EntryAlong(QPointF a, QPointF b, const QRectF& box)
{
    double enter = 0;
    double leave = 1;
    const std::array<std::array<double, 4>, 2> axes{{
        {a.x(), b.x() - a.x(), box.left(), box.right()},
        {a.y(), b.y() - a.y(), box.top(), box.bottom()},
    }};
    for (const auto& [start, delta, low, high] : axes) {
        if (delta == 0) {
            if (start < low || start > high)
                return std::nullopt;
            continue;
        }
        double near = (low - start) / delta;
        double far = (high - start) / delta;
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        if (enter > leave)
            return std::nullopt;
    }
    return enter;
}

} // namespace

void TZAZIREZI::createGridInput()
{
    for (DotShape* shape : Shapes) {
        connect(shape, &DotShape::keyDown, this,
                [this](DotShape* sender, Qt::Key key) { guarded([&] { shapeKeyDown(sender, key); }); });
        if (IsDisabledDot(shape->number()))
            continue;
        connect(shape, &DotShape::mouseDown, this,
                [this](DotShape* sender, QPoint pos) { guarded([&] { shapeMouseDown(sender, pos); }); });
        connect(shape, &DotShape::mouseMove, this,
                [this](DotShape* sender, QPoint pos) { guarded([&] { shapeMouseMove(sender, pos); }); });
        connect(shape, &DotShape::mouseUp, this,
                [this](DotShape* sender, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos) {
                    guarded([&] { shapeReleased(sender, button, keys, pos); });
                });
    }

    // The grid comes after the documented controls: Tab from Hexdump
    // reaches the dot that has the grid's focus, one dot only, so that the
    // next Tab leaves the grid again. Qt orders only widgets that take the
    // focus.
    for (DotShape* shape : Shapes)
        shape->setFocusPolicy(Qt::TabFocus);
    QWidget* before = BDUMP;
    for (DotShape* shape : Shapes) {
        setTabOrder(before, shape);
        before = shape;
    }
    for (DotShape* shape : Shapes) {
        if (shape->number() != focusDot_)
            shape->setFocusPolicy(Qt::NoFocus);
    }
}

void TZAZIREZI::createButtonKeys()
{
    // Window shortcuts, like the menus' keys: never inside a prompt, a
    // dialog or another window.
    const auto add = [this](QPushButton* button, QList<QKeySequence> keys, const QString& tip, auto handler) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        button->setToolTip(tip.arg(keys.front().toString(QKeySequence::NativeText)));
    };
    add(BNEXT, {Qt::Key_PageDown}, tr("Show the next slot (%1)"), &TZAZIREZI::BNEXTClick);
    add(BPREV, {Qt::Key_PageUp}, tr("Show the previous slot (%1)"), &TZAZIREZI::BPREVClick);
    add(BWRITE, {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter},
        tr("Check the glyph and store it in the image (%1)"), &TZAZIREZI::BWRITEClick);
}

// ---- Keyboard editing ----

void TZAZIREZI::setFocusDot(int dot, Qt::FocusReason reason)
{
    DotShape* from = Shapes[static_cast<std::size_t>(focusDot_ - 1)];
    DotShape* to = Shapes[static_cast<std::size_t>(dot - 1)];
    focusDot_ = dot;
    if (from == to)
        return;
    to->setFocusPolicy(Qt::TabFocus);
    if (from->hasFocus())
        to->setFocus(reason);
    from->setFocusPolicy(Qt::NoFocus);
}

void TZAZIREZI::shapeKeyDown(DotShape* Sender, Qt::Key key)
{
    if (Sender == nullptr || Shapes[static_cast<std::size_t>(Sender->number() - 1)] != Sender)
        return;
    // Assistive technology may have put the focus on any dot.
    if (Sender->number() != focusDot_) {
        Sender->setFocusPolicy(Qt::TabFocus);
        Shapes[static_cast<std::size_t>(focusDot_ - 1)]->setFocusPolicy(Qt::NoFocus);
        focusDot_ = Sender->number();
    }
    const DotPos pos = DotPosition(Sender->number());
    int row = pos.row;
    int column = pos.column;
    switch (key) {
    case Qt::Key_Space: ShapeMouseUp(Sender, Qt::NoButton, Qt::NoModifier, {}); return;
    case Qt::Key_Left: column = std::max(1, column - 1); break;
    case Qt::Key_Right: column = std::min(Columns, column + 1); break;
    case Qt::Key_Up: row = std::max(1, row - 1); break;
    case Qt::Key_Down: row = std::min(Rows, row + 1); break;
    default: return;
    }
    setFocusDot(DotNumber(row, column));
}

// ---- Drag to paint ----

std::vector<int> TZAZIREZI::dotsAlong(QPoint from, QPoint to) const
{
    std::vector<std::pair<double, int>> passed;
    for (const DotShape* shape : Shapes) {
        if (IsDisabledDot(shape->number()))
            continue;
        // The dot's pixels, from the first to the last.
        const QRect box = shape->geometry();
        const QRectF pixels(box.left(), box.top(), box.width() - 1, box.height() - 1);
        if (const std::optional<double> at = EntryAlong(from, to, pixels))
            passed.emplace_back(*at, shape->number());
    }
    std::sort(passed.begin(), passed.end());
    std::vector<int> dots;
    dots.reserve(passed.size());
    for (const auto& [at, dot] : passed)
        dots.push_back(dot);
    return dots;
}

void TZAZIREZI::shapeMouseDown(DotShape* Sender, QPoint Pos)
{
    if (Sender == nullptr || IsDisabledDot(Sender->number()))
        return;
    // The grid takes the keyboard focus, as a clicked control does, so that
    // the Edit menu's keys act on it rather than on the dump box.
    setFocusDot(Sender->number(), Qt::MouseFocusReason);
    Sender->setFocus(Qt::MouseFocusReason);
    // A second button pressed during a drag changes nothing about it.
    if (!drag_)
        drag_ = DotDrag{Sender->number(), Pos, std::nullopt, false};
}

void TZAZIREZI::shapeMouseMove(DotShape* Sender, QPoint Pos)
{
    if (!drag_ || Sender == nullptr || Sender->number() != drag_->first)
        return;
    // Another command changed the grid in the middle of the drag: the
    // drag is over, and its release is no click.
    if (drag_->painted && *drag_->painted != grid_) {
        drag_->first = 0;
        return;
    }
    const std::vector<int> passed = dotsAlong(std::exchange(drag_->last, Pos), Pos);
    const GlyphGrid before = grid_;
    if (!drag_->painted) {
        // Still on the first dot: nothing yet, and a release is a click.
        if (std::all_of(passed.begin(), passed.end(), [this](int dot) { return dot == drag_->first; }))
            return;
        // The first dot takes the state a click gives it, and every dot the
        // drag passes takes that state too: one step of the history.
        history_.record(grid_, DragStep);
        drag_->on = !OnDots(grid_).dot(drag_->first);
        grid_ = ToggleDot(grid_, drag_->first);
    }
    for (const int dot : passed) {
        if (OnDots(grid_).dot(dot) != drag_->on)
            grid_ = ToggleDot(grid_, dot);
    }
    if (grid_ == before)
        return;
    CharModified = true;
    CharWritten = false;
    CheckErrors(); // shows the grid and sets or empties the error line
    DispData(Addr);
    updateEditActions();
    drag_->painted = grid_;
}

void TZAZIREZI::shapeReleased(DotShape* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos)
{
    const std::optional<DotDrag> drag = std::exchange(drag_, std::nullopt);
    if (drag && (drag->painted || drag->first == 0))
        return;
    ShapeMouseUp(Sender, Button, Shift, Pos);
}

} // namespace rm4
