// The About window: a picture of the teleprinter, the program's name and
// purpose, its version and its licence notice.
#pragma once

#include "help/HelpWindow.h"

class QLabel;

namespace rm4 {

class TForm1 : public HelpWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

protected:
    void layOutAboveButton() override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label3;
};

} // namespace rm4
