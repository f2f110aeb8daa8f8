// One dot of the glyph grid: a circle with a black outline whose fill colour
// is the dot's state. A released mouse button is reported with MouseUp.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

class TDotShape : public QWidget {
    Q_OBJECT
public:
    // number is the dot's number, 1 to 72.
    TDotShape(int number, QWidget* parent = nullptr);

    int Number() const { return number_; }

    QColor Colour() const { return colour_; }
    // Repaints only when the colour actually changes.
    void SetColour(const QColor& colour);

signals:
    void MouseUp(TDotShape* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int number_;
    QColor colour_{Qt::white};
};
