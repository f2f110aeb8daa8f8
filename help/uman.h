// The Manual window: a short user manual in a read-only text box.
#pragma once

#include "help/HelpWindow.h"

class QPlainTextEdit;

class TForm2 : public THelpWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* Memo1;
};
