// What the About and Manual windows share: a top-level window laid out in
// design units at a designed position, with a "Dismiss" button across its
// bottom edge that hides it.
#pragma once

#include <QWidget>

class QPushButton;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window, or brings it to the front when it is already open.
    // The window is modeless: the editor stays usable beside it.
    void Present();

public slots:
    void Button1Click();

protected:
    // objectName and title of the window; its client size and its position on
    // the screen in design units.
    THelpWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize, QPoint designPos);

    int Px(int designUnits) const;
    QRect PxRect(int left, int top, int width, int height) const;

    void resizeEvent(QResizeEvent* event) override;

    QPushButton* Button1;
};
