// What the About and Manual windows share: a top-level window laid out in
// design units at a designed position, with a "Dismiss" button across its
// bottom edge that hides it.
#pragma once

#include "ui/DesignScale.h"

#include <QWidget>

class QPushButton;
class QScreen;

namespace rm4 {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window, or brings it to the front when it is already open.
    // The window is modeless: the editor stays usable beside it.
    void present();

public slots:
    void Button1Click();

protected:
    // objectName and title of the window; its client size and its position
    // on the screen in design units. A window of fixed size cannot be
    // resized by the user.
    HelpWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize, QPoint designPos,
               bool fixedSize);

    int px(int designUnits) const;
    QRect pxRect(int left, int top, int width, int height) const;

    // Lays the window out for the resolution of its screen; the last step
    // of a subclass's constructor, once its contents exist.
    void scaleToScreen();
    // Fonts and places of the contents above the button, for the current
    // resolution and window size.
    virtual void layOutContents() = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;

    QPushButton* Button1;

private:
    void rescale(int oldDpi, int newDpi);
    void layOut();

    QSize designSize_;
    bool fixedSize_;
    DesignScale scale_;
};

} // namespace rm4
