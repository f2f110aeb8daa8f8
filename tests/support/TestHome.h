// Points HOME and the XDG folders at a fresh temporary folder for the life
// of the object, so that what Qt remembers between runs (the file dialogs'
// history, for one) never reaches the user's own settings. Create it before
// the application object.
#pragma once

#include <QTemporaryDir>

namespace rm4::test {

class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace rm4::test
