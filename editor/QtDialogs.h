// The dialogs of the running program: Qt message boxes for the questions and
// the error dialog, and Qt's own file dialogs (never the desktop's native
// ones, whose handling of the ".bin" extension differs) for opening and
// saving image files.
#pragma once

#include "editor/Dialogs.h"

#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;
class TSaveFileDialog;

class TQtDialogs : public TDialogs {
public:
    explicit TQtDialogs(QWidget* window = nullptr);
    ~TQtDialogs() override;
    TQtDialogs(const TQtDialogs&) = delete;
    TQtDialogs& operator=(const TQtDialogs&) = delete;

    // The window every box and file dialog is centred on and modal to. Set
    // it before the first dialog runs: the file dialogs are created then.
    void SetWindow(QWidget* window);

    bool AskYesNo(const QString& title, const QString& text) override;
    std::optional<QString> RunOpenDialog() override;
    std::optional<QString> RunSaveDialog(const QString& presetName) override;
    ErrorChoice ShowError(const QString& message) override;
    void EndProgram(int status) override;

private:
    QFileDialog& OpenDialog();
    TSaveFileDialog& SaveDialog();

    QPointer<QWidget> window_;
    // One dialog of each kind for the whole run, so each keeps the filter
    // last selected in it. Owned by the window once it has one.
    QPointer<QFileDialog> open_;
    QPointer<TSaveFileDialog> save_;
    // The folder each dialog starts in: the working directory at first,
    // then the folder of the file last chosen in that dialog.
    QString openFolder_;
    QString saveFolder_;
};
