// One dot of the glyph grid: a circle with a black outline, filled with the
// colour of the dot's state. A released mouse button is reported with
// mouseUp; a press, the moves while a button is down, and the keys of
// keyboard editing (the arrows and Space) are reported too, so that the
// window can paint by dragging and edit from the keyboard. While it has the
// keyboard focus from the keyboard (Tab, the arrows) the dot is framed in
// the palette's highlight colour; a dot focused by a click is framed once
// a key is pressed on it.
#pragma once

#include "image/GlyphGrid.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace rm4 {

class DotShape : public QWidget {
    Q_OBJECT
public:
    // number is the dot's number, 1 to 72.
    explicit DotShape(int number, QWidget* parent = nullptr);

    int number() const { return number_; }

    DotState state() const { return state_; }
    // Repaints only when the state actually changes.
    void setState(DotState state);
    // The fill colour the state is painted in.
    QColor colour() const;

    // What a screen reader says of the dot: its row, column and state.
    QString accessibleText() const;

signals:
    void mouseDown(rm4::DotShape* sender, QPoint posInParent);
    // While a button is down; pos in the parent's coordinates.
    void mouseMove(rm4::DotShape* sender, QPoint posInParent);
    void mouseUp(rm4::DotShape* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // An arrow key or Space without modifiers, or the accessible toggle
    // action, which stands for Space.
    void keyDown(rm4::DotShape* sender, Qt::Key key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showFocus(bool shown);

    int number_;
    DotState state_ = DotState::Off;
    bool focusShown_ = false;
};

} // namespace rm4
