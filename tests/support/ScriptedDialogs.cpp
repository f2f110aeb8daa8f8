/*
 * Backs each dialog call with a log and, where the caller needs an answer, a queue. A call is
 * first appended to calls_, then Next pops the oldest answer from the queue of its kind; notes and
 * the end of the program stop at the log. The queues are independent, so only the order within one
 * kind matters. Answers left over are reported by the destructor.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rm4::test {

namespace {

const char* KindName(ScriptedDialogs::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::YesNo: return "AskYesNo";
    case ScriptedDialogs::Kind::Open: return "RunOpenDialog";
    case ScriptedDialogs::Kind::Save: return "RunSaveDialog";
    case ScriptedDialogs::Kind::ReadFiles: return "RunReadFilesDialog";
    case ScriptedDialogs::Kind::Error: return "ShowError";
    case ScriptedDialogs::Kind::End: return "EndProgram";
    case ScriptedDialogs::Kind::Note: return "ShowNote";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers that
    // check enum switches can point out a kind added later.
    return "?";
}

// The next queued answer, or the fallback (and a failure) when none is left.
template <typename T>
T Next(std::deque<T>& answers, const ScriptedDialogs::Call& call, const T& fallback)
{
    // ADD_FAILURE marks the test failed but does not leave the function, so the caller still needs
    // a value to go on with.
    T answer = fallback;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << testing::PrintToString(call);
    } else {
        answer = std::move(answers.front());
        answers.pop_front();
    }
    return answer;
}

} // namespace

ScriptedDialogs::~ScriptedDialogs()
{
    if (!yesNo_.empty() || !open_.empty() || !save_.empty() || !readFiles_.empty() || !error_.empty())
        ADD_FAILURE() << "dialog answers never asked for: " << yesNo_.size() << " Yes/No, " << open_.size() << " open, "
                      << save_.size() << " save, " << readFiles_.size() << " read files, " << error_.size() << " error";
}

bool ScriptedDialogs::askYesNo(const QString& title, const QString& text)
{
    // The log entry comes first because Next prints it through calls_.back() when the queue is
    // empty.
    calls_.push_back({Kind::YesNo, title, text});
    return Next(yesNo_, calls_.back(), false);
}

std::optional<QString> ScriptedDialogs::runOpenDialog()
{
    calls_.push_back({Kind::Open, {}, {}});
    // The type is spelled out because std::nullopt would make T deduce differently from the
    // queue's element.
    return Next<std::optional<QString>>(open_, calls_.back(), std::nullopt);
}

std::optional<QString> ScriptedDialogs::runSaveDialog(const QString& presetName)
{
    calls_.push_back({Kind::Save, {}, presetName});
    return Next<std::optional<QString>>(save_, calls_.back(), std::nullopt);
}

std::optional<QString> ScriptedDialogs::runSaveDialog(const QString& presetName, FileFormat format)
{
    // Delegating records one Save call, not two. clearCalls() leaves saveFormats_ as it is, and a
    // save without a format adds nothing here, so the two lists need not line up by index.
    saveFormats_.push_back(format);
    return runSaveDialog(presetName);
}

void ScriptedDialogs::showNote(const QString& text) { calls_.push_back({Kind::Note, {}, text}); }

std::vector<QString> ScriptedDialogs::runReadFilesDialog(const QString& title, bool several)
{
    calls_.push_back({Kind::ReadFiles, title, several ? QStringLiteral("several") : QStringLiteral("one")});
    return Next<std::vector<QString>>(readFiles_, calls_.back(), {});
}

Dialogs::ErrorChoice ScriptedDialogs::showError(const QString& message)
{
    calls_.push_back({Kind::Error, {}, message});
    return Next(error_, calls_.back(), ErrorChoice::Ok);
}

// Uses the same builder as the tests, so a recorded end compares equal to EndProgramCall(status).
void ScriptedDialogs::endProgram(int status) { calls_.push_back(EndProgramCall(status)); }

void PrintTo(const ScriptedDialogs::Call& call, std::ostream* out)
{
    *out << KindName(call.kind) << "(\"" << call.title.toStdString() << "\", \"" << call.text.toStdString() << "\")";
}

} // namespace rm4::test
