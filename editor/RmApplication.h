// The application object. Commands report their own failures through
// RunGuarded; this is the last net for an exception thrown anywhere else in
// event handling, so that none unwinds further through Qt's own code.
#pragma once

#include <QApplication>

class TDialogs;

class TRmApplication : public QApplication {
public:
    TRmApplication(int& argc, char** argv);

    // Where failures caught here are reported. Without it a failure ends
    // the program with a message on the standard error stream.
    void SetDialogs(TDialogs* dialogs) { dialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    TDialogs* dialogs_ = nullptr;
};
