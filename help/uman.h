// The Manual window: a short user manual in a read-only text box.
#pragma once

#include "help/HelpWindow.h"

class QPlainTextEdit;

namespace rm4 {

class TForm2 : public HelpWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

protected:
    void layOutAboveButton() override;

private:
    QPlainTextEdit* Memo1;
};

} // namespace rm4
