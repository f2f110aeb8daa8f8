// The one boundary every command of the editor runs through. Commands do not
// catch input/output failures: a failure ends the command at the failing
// step, and here it is shown in the error dialog, where Abort ends the
// program. No exception ever leaves this boundary towards Qt.
#pragma once

#include "editor/Dialogs.h"

#include <QString>

#include <exception>
#include <utility>

namespace rm4 {

// The exit status when the user ends the program with Abort.
inline constexpr int AbortExitStatus = 1;

// The error dialog's text for a failure message: the message, with a full
// stop added when it lacks one.
QString ErrorDialogText(const QString& message);

// Shows the error dialog for a failure that ended a command; Abort there
// ends the program through dialogs.endProgram.
void ReportFailure(Dialogs& dialogs, const std::exception_ptr& failure) noexcept;

// Runs one command. Returns true when it ran to its end, false when a
// failure stopped it (the failure has then been reported).
template <typename Command>
bool RunGuarded(Dialogs& dialogs, Command&& command) noexcept
{
    try {
        std::forward<Command>(command)();
        return true;
    } catch (...) {
        ReportFailure(dialogs, std::current_exception());
        return false;
    }
}

} // namespace rm4
