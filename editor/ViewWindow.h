// What the View menu's windows share: a modeless top-level window that
// writes nothing to disk, is laid out in design units for the resolution
// of its screen (again whenever it is shown or moves to another screen),
// stays inside the screen's available area and closes on Escape.
#pragma once

#include "ui/DesignScale.h"

#include <QWidget>

class QScreen;

namespace rm4 {

class ViewWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window, or brings it to the front when it is already open.
    void present();

protected:
    // objectName and title of the window, and its size in design units.
    ViewWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize);

    int px(int designUnits) const;
    // The picture scale for the resolution: dots of the editor's proportions,
    // 11 pixels wide at 96 dots per inch.
    int pictureScale() const;

    // Lays the contents out for the resolution; the window's size is set
    // before. Called at creation and on every change of resolution.
    virtual void layOutContents() = 0;
    // The last step of a subclass's constructor, once its contents exist.
    void scaleToScreen();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rescale(int oldDpi, int newDpi);

    QSize designSize_;
    DesignScale scale_;
};

} // namespace rm4
