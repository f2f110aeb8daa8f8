// The application object. Commands report their own failures through
// RunGuarded; this is the last net for an exception thrown anywhere else in
// event handling, so that none unwinds further through Qt's own code.
#pragma once

#include <QApplication>

namespace rm4 {

class Dialogs;

class RmApplication : public QApplication {
public:
    RmApplication(int& argc, char** argv);

    // Where failures caught here are reported. Without it a failure ends
    // the program with a message on the standard error stream.
    void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Dialogs* dialogs_ = nullptr;
};

} // namespace rm4
