// The real editor window and the model side by side: each action is taken
// by the model first, which says what the window must ask; the scripted
// dialogs are given those answers, the action is done to the window with
// real mouse and key events, and the two are compared.
#pragma once

#include "tests/model/EditorModel.h"
#include "tests/model/SessionActions.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPoint;
class QWidget;

namespace rm4 {
class TZAZIREZI;
}
namespace rm4::test {
class ScriptedDialogs;
}

namespace rm4::model {

class WindowSession {
public:
    // files: what the model knows of the files the dialogs may choose.
    explicit WindowSession(std::vector<FileSpot> files);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    const EditorModel& model() const { return model_; }

    // Starts the program: a fresh window beside a fresh model that keeps
    // what it knows of the files. Returns the differences right after
    // start, empty when there are none.
    std::string start();

    // Takes the action on the model and on the window; returns every
    // difference between them and every broken invariant, empty when none.
    // When the action ended the program, the program is started again.
    std::string step(const Action& a);

private:
    void quit();
    void applyToWindow(const Action& a);
    QPoint dotPoint(int dot, const Action& a) const;
    void pressButton(const char* name, const Action& a);
    QWidget* keyboardFocus();
    std::size_t memoLines() const;
    std::string compare(const Action* a) const;
    std::string compareComparison() const;
    std::string invariants(const Action& a, const Image& before, int addrBefore) const;

    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<TZAZIREZI> window_;
    EditorModel model_;
    std::vector<QLabel*> labels_; // Laddr, LCODE, LCHIT, LCHUS, LERROR
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace rm4::model
