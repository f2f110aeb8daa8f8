// What the View menu's windows share: a modeless window that writes
// nothing to disk, opens beside the editor where the screen has room for
// it, no larger than the screen, and draws its glyph pictures at the scale
// of the editor's dots.
#pragma once

#include "widgets/ModelessWindow.h"

namespace rm4 {

class ViewWindow : public ModelessWindow {
    Q_OBJECT
protected:
    // objectName and title of the window, and its size in design units.
    ViewWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize);

    // Pixels per unit of the glyph pictures at their design size: dots of
    // the editor's proportions, 22 design units wide (11 pixels at 96 dots
    // per inch).
    double pictureScale() const;

    // Beside the parent window, the editor; made smaller to fit there, down
    // to three quarters of its size, where its pictures are still clear.
    QRect firstPlace(const QScreen& screen, QSize frame) const override;
};

} // namespace rm4
