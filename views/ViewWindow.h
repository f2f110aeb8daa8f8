// What the View menu's windows share: a modeless window that writes
// nothing to disk, opens no larger than the screen, and draws its glyph
// pictures at the scale of the editor's dots.
#pragma once

#include "widgets/ModelessWindow.h"

namespace rm4 {

class ViewWindow : public ModelessWindow {
    Q_OBJECT
protected:
    // objectName and title of the window, and its size in design units.
    ViewWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize);

    // The picture scale for the resolution: dots of the editor's proportions,
    // 11 pixels wide at 96 dots per inch.
    int pictureScale() const;
};

} // namespace rm4
