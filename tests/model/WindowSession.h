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
class ScriptedDialogs;
class TZAZIREZI;

namespace model {

class WindowSession {
public:
    // files: what the model knows of the files the dialogs may choose.
    explicit WindowSession(std::vector<FileSpot> files);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    const EditorModel& Model() const { return model_; }

    // Starts the program: a fresh window beside a fresh model that keeps
    // what it knows of the files. Returns the differences right after
    // start, empty when there are none.
    std::string Start();

    // Takes the action on the model and on the window; returns every
    // difference between them and every broken invariant, empty when none.
    // When the action ended the program, the program is started again.
    std::string Step(const Action& a);

private:
    void Quit();
    void ApplyToWindow(const Action& a);
    QPoint DotPoint(int dot, const Action& a) const;
    void PressButton(const char* name, const Action& a);
    std::size_t MemoLines() const;
    std::string Compare(const Action* a) const;
    std::string Invariants(const Action& a, const TImage& before, int addrBefore) const;

    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<TZAZIREZI> window_;
    EditorModel model_;
    std::vector<QLabel*> labels_; // Laddr, LCODE, LCHIT, LCHUS, LERROR
    QPlainTextEdit* memo_ = nullptr;
};

} // namespace model
