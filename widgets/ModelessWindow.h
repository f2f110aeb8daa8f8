// A window beside the editor, as the help and view windows are: modeless,
// laid out in design units for the resolution of its screen (again whenever
// it is shown or moves to a screen of another resolution, keeping its size
// in design units), placed when first shown and kept inside the screen's
// available area, frame included, and dismissed by the platform's Cancel
// key (Escape). A window with a parent opens on its parent's screen.
#pragma once

#include "ui/DesignScale.h"

#include <QWidget>

namespace rm4 {

class ModelessWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window, or brings it to the front when it is already open.
    // The editor stays usable beside it.
    void present();

protected:
    // How the window's size follows its design.
    enum class Sizing {
        Fixed, // always the designed size
        Resizable, // the designed size at first; the user may change it
        ResizableWithinScreen, // as Resizable, but at first no larger than the screen's available area
    };
    // Design sizes in pixels at the window's resolution.

    // objectName and title of the window, and its size in design units.
    ModelessWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize, Sizing sizing);

    int px(int designUnits) const;
    QRect pxRect(int left, int top, int width, int height) const;

    // The last step of a subclass's constructor, once its contents exist:
    // lays the window out for the resolution of its screen.
    void scaleToScreen();
    // Where the window's frame goes when it is first shown, before it is
    // fitted into the screen's available area; frame is the frame's size.
    // By default where it is, at that size.
    virtual QRect firstPlace(const QScreen& screen, QSize frame) const;
    // Fonts and places of the contents for the resolution; the window's
    // size is set before. Called at creation and on every change of
    // resolution.
    virtual void layOutContents() = 0;
    // What the Cancel key does: closes the window.
    virtual void dismiss();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rescale(int oldDpi, int newDpi);
    // At the first show: firstPlace(), fitted into the screen, a window
    // that may shrink made smaller where it does not fit.
    void placeOnScreen();

    QSize designSize_;
    Sizing sizing_;
    DesignScale scale_;
    bool placed_ = false;
};

} // namespace rm4
