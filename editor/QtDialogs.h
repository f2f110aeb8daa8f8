// The dialogs of the running program: Qt message boxes for the questions and
// the error dialog, and Qt's own file dialogs (never the desktop's native
// ones, whose handling of the ".bin" extension differs) for opening and
// saving image files and for choosing files to read in any format.
#pragma once

#include "editor/Dialogs.h"

#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

namespace rm4 {

class SaveFileDialog;

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* window = nullptr);
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    // The window every box and file dialog is centred on and modal to. Set
    // it before the first dialog runs: the file dialogs are created then.
    void setWindow(QWidget* window);

    bool askYesNo(const QString& title, const QString& text) override;
    std::optional<QString> runOpenDialog() override;
    std::optional<QString> runSaveDialog(const QString& presetName) override;
    std::optional<QString> runSaveDialog(const QString& presetName, FileFormat format) override;
    void showNote(const QString& text) override;
    std::vector<QString> runReadFilesDialog(const QString& title, bool several) override;
    ErrorChoice showError(const QString& message) override;
    void endProgram(int status) override;

private:
    QFileDialog& openDialog();
    SaveFileDialog& saveDialog();
    QFileDialog& readDialog();

    QPointer<QWidget> window_;
    // One dialog of each kind for the whole run, so each keeps the filter
    // last selected in it. Owned by the window once it has one.
    QPointer<QFileDialog> open_;
    QPointer<SaveFileDialog> save_;
    QPointer<QFileDialog> read_; // files compared with the image, a figures image
    // The folder each dialog starts in: the working directory at first,
    // then the folder of the file last chosen in that dialog.
    QString openFolder_;
    QString saveFolder_;
    QString readFolder_;
};

} // namespace rm4
