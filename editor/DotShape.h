// One dot of the glyph grid: a circle with a black outline, filled with the
// colour of the dot's state. A released mouse button is reported with
// mouseUp.
#pragma once

#include "image/GlyphGrid.h"

#include <QColor>
#include <QPoint>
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

signals:
    void mouseUp(rm4::DotShape* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int number_;
    DotState state_ = DotState::Off;
};

} // namespace rm4
