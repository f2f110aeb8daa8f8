// A stand-in for the editor's dialogs in tests: every call is recorded,
// ending the program too (the test process goes on), and the answers come
// from queues the test fills beforehand. A call with no
// answer queued fails the test and answers No (or cancel, or OK), so no
// test waits on a dialog; answers left unused when the stand-in is
// destroyed fail the test too.
#pragma once

#include "editor/Dialogs.h"

#include <QString>

#include <deque>
#include <iosfwd>
#include <optional>
#include <vector>

namespace rm4::test {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { YesNo, Open, Save, ReadFiles, Error, End, Note };

    struct Call {
        Kind kind;
        QString title; // the question's or the read dialog's title; empty for the other kinds
        // The question, the preset save name, "one" or "several" files to
        // read, the error message, the exit status or the note.
        QString text;
        friend bool operator==(const Call&, const Call&) = default;
    };

    ~ScriptedDialogs() override;

    void answerYesNo(bool yes) { yesNo_.push_back(yes); }
    void answerOpen(std::optional<QString> path) { open_.push_back(std::move(path)); }
    void answerSave(std::optional<QString> path) { save_.push_back(std::move(path)); }
    void answerReadFiles(std::vector<QString> paths) { readFiles_.push_back(std::move(paths)); }
    void answerError(ErrorChoice choice) { error_.push_back(choice); }

    const std::vector<Call>& calls() const { return calls_; }
    // The format each save dialog was to select the filter of.
    const std::vector<FileFormat>& saveFormats() const { return saveFormats_; }
    void clearCalls() { calls_.clear(); }

    bool askYesNo(const QString& title, const QString& text) override;
    std::optional<QString> runOpenDialog() override;
    std::optional<QString> runSaveDialog(const QString& presetName) override;
    std::optional<QString> runSaveDialog(const QString& presetName, FileFormat format) override;
    // Notes need no answer: they are recorded among the calls.
    void showNote(const QString& text) override;
    std::vector<QString> runReadFilesDialog(const QString& title, bool several) override;
    ErrorChoice showError(const QString& message) override;
    void endProgram(int status) override;

private:
    std::vector<Call> calls_;
    std::vector<FileFormat> saveFormats_;
    std::deque<bool> yesNo_;
    std::deque<std::optional<QString>> open_;
    std::deque<std::optional<QString>> save_;
    std::deque<std::vector<QString>> readFiles_;
    std::deque<ErrorChoice> error_;
};

// The call that ends the program with the status.
inline ScriptedDialogs::Call EndProgramCall(int status)
{
    return {ScriptedDialogs::Kind::End, {}, QString::number(status)};
}

// Readable failure messages.
void PrintTo(const ScriptedDialogs::Call& call, std::ostream* out);

} // namespace rm4::test
