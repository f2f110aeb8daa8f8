// Points HOME and the XDG folders at a fresh temporary folder for the life
// of the object, so that what Qt remembers between runs (the file dialogs'
// history, for one) never reaches the user's own settings. Create it before
// the application object.
#pragma once

#include <QTemporaryDir>

class TTestHome {
public:
    TTestHome();
    ~TTestHome();
    TTestHome(const TTestHome&) = delete;
    TTestHome& operator=(const TTestHome&) = delete;

    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};
