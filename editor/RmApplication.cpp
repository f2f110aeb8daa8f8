#include "editor/RmApplication.h"

#include "editor/CommandGuard.h"
#include "ui/DesignUnits.h"

#include <cstdio>
#include <exception>

namespace rm4 {

namespace {

// The application object is made with the program's own scaling of its
// windows from design units.
int& WithDesignScaling(int& argc)
{
    UseDesignScaling();
    return argc;
}

} // namespace

RmApplication::RmApplication(int& argc, char** argv)
    : QApplication(WithDesignScaling(argc), argv)
{
}

bool RmApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (dialogs_) {
            ReportFailure(*dialogs_, std::current_exception());
        } else {
            std::fputs("rm4fontzudez: unexpected error\n", stderr);
            exit(AbortExitStatus);
        }
        return false;
    }
}

} // namespace rm4
