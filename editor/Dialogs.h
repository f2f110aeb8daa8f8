// Every modal question, file dialog and error message the editor shows goes
// through this interface, and so does ending the program: the program gives
// the window the real Qt dialogs, tests give it a scripted stand-in that
// records each call.
#pragma once

#include "tool/ImageFormats.h"

#include <QString>

#include <optional>
#include <vector>

namespace rm4 {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal Yes/No question; Yes is the default button. Escape or closing
    // the box answers No. Returns true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;

    // The open dialog (DOPEN): the chosen path, or nothing when cancelled.
    virtual std::optional<QString> runOpenDialog() = 0;

    // The save dialog (DSAVE), its name field preset with presetName: the
    // final path (".bin" added where it belongs, overwriting confirmed), or
    // nothing when cancelled.
    virtual std::optional<QString> runSaveDialog(const QString& presetName) = 0;
    // The same, its filter the one of the format the save will write.
    virtual std::optional<QString> runSaveDialog(const QString& presetName, FileFormat /*format*/)
    {
        return runSaveDialog(presetName);
    }

    // A note on how a file was read, for the user to see: "rom.hex: records
    // start at $8000.", with an OK button.
    virtual void showNote(const QString& /*text*/) {}

    // A dialog that chooses files to read, in any format rm4font reads,
    // titled title: one file, or several when several is true. The chosen
    // paths, none when cancelled.
    virtual std::vector<QString> runReadFilesDialog(const QString& title, bool several) = 0;

    enum class ErrorChoice { Ok, Abort };

    // The general error dialog for input/output failures: the message, shown
    // as given, with the buttons OK (go on) and Abort (end the program).
    // Escape or closing the box means OK.
    virtual ErrorChoice showError(const QString& message) = 0;

    // Ends the program with the exit status. The caller returns straight
    // away and does nothing more; the process ends as soon as control is
    // back in the event loop.
    virtual void endProgram(int status) = 0;
};

} // namespace rm4
