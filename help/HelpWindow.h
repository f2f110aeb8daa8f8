// What the About and Manual windows share: a modeless window at a designed
// position, with a "Dismiss" button across its bottom edge that hides it,
// as Escape and closing the window do.
#pragma once

#include "widgets/ModelessWindow.h"

class QPushButton;

namespace rm4 {

class HelpWindow : public ModelessWindow {
    Q_OBJECT
public slots:
    void Button1Click();

protected:
    // objectName and title of the window; its client size and its position
    // on the screen in design units. A window of fixed size cannot be
    // resized by the user.
    HelpWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize, QPoint designPos,
               bool fixedSize);

    // Fonts and places of the contents above the button, for the current
    // resolution and window size.
    virtual void layOutAboveButton() = 0;

    void layOutContents() final;
    // The designed position on the screen.
    QRect firstPlace(const QScreen& screen, QSize frame) const override;
    void dismiss() override;
    void resizeEvent(QResizeEvent* event) override;

    QPushButton* Button1;

private:
    QPoint designPos_;
};

} // namespace rm4
