// A stand-in for the editor's dialogs where only the error dialog may come:
// it records every error message shown and answers with a preset choice,
// and records every end of the program, which also ends a running event
// loop with the status. A question or a file dialog is a fault of the test.
#pragma once

#include "editor/Dialogs.h"

#include <QCoreApplication>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace rm4::test {

class ErrorRecorder : public Dialogs {
public:
    explicit ErrorRecorder(ErrorChoice choice)
        : choice_(choice)
    {
    }
    bool askYesNo(const QString&, const QString&) override { throw std::logic_error("unexpected question"); }
    std::optional<QString> runOpenDialog() override { throw std::logic_error("unexpected open dialog"); }
    std::optional<QString> runSaveDialog(const QString&) override { throw std::logic_error("unexpected save dialog"); }
    std::vector<QString> runReadFilesDialog(const QString&, bool) override
    {
        throw std::logic_error("unexpected read dialog");
    }
    ErrorChoice showError(const QString& message) override
    {
        shown.push_back(message);
        return choice_;
    }
    void endProgram(int status) override
    {
        endedWith.push_back(status);
        QCoreApplication::exit(status);
    }

    std::vector<QString> shown;
    std::vector<int> endedWith;

private:
    ErrorChoice choice_;
};

} // namespace rm4::test
