#include "editor/QtDialogs.h"

#include "image/ImageFile.h"
#include "tool/ImageFormats.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

namespace rm4 {

namespace {

const QString BinExtension = QStringLiteral(".bin");

// The path the save dialog writes to for the path the user typed: the
// extension (".bin", or that of the format whose filter is selected) is
// added to a name without one, unless a file of that bare name already
// exists (the user then means that file).
QString WithExtension(const QString& typedPath, const QString& extension)
{
    const QFileInfo typed(typedPath);
    if (typed.fileName().contains(u'.') || typed.exists() || typed.isSymLink())
        return typedPath;
    return typedPath + extension;
}

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// "*.hex *.ihx *.ihex": the patterns of a format's endings.
QString EndingPatterns(const FormatRow& row)
{
    QStringList patterns;
    for (const std::string_view ending : row.endings)
        patterns << QStringLiteral("*.") + FromView(ending);
    return patterns.join(u' ');
}

// A filter of its own for each format that has one, after the dialogs'
// first filters: "Intel HEX (*.hex *.ihx *.ihex)", with its format.
struct FormatFilter {
    QString filter;
    FileFormat format;
};
std::vector<FormatFilter> FormatFilters()
{
    std::vector<FormatFilter> filters;
    for (const FormatRow& row : Formats()) {
        if (row.filterTitle.empty())
            continue;
        const QString title = QCoreApplication::translate("FileFormats", std::string(row.filterTitle).c_str());
        filters.push_back({QStringLiteral("%1 (%2)").arg(title, EndingPatterns(row)), row.format});
    }
    return filters;
}

QStringList WithFormatFilters(QStringList filters)
{
    for (const FormatFilter& filter : FormatFilters())
        filters << filter.filter;
    return filters;
}

// The folder a file dialog opens in: the remembered one, or the working
// directory again if that folder has gone meanwhile.
QString StartFolder(const QString& remembered)
{
    return QFileInfo(remembered).isDir() ? remembered : QDir::currentPath();
}

// The name field of Qt's own file dialog.
QLineEdit* NameField(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// Sets the name field for a new run of a reused dialog: the text, all of it
// selected, so that typing replaces it; nothing chosen in the file list.
void PresetName(QFileDialog& dialog, const QString& name)
{
    for (const QString& list : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
        if (auto* view = dialog.findChild<QAbstractItemView*>(list))
            view->clearSelection();
    }
    if (QLineEdit* field = NameField(dialog)) {
        field->setText(name);
        field->selectAll();
    }
}

// Runs the dialog. Its name completion popup goes with it: it outlives a
// dialog closed while it shows, and it can even come up after the dialog
// closed (once a folder named in the field has been read), to float over
// the editor and catch the next key or click.
int RunFileDialog(QFileDialog& dialog)
{
    const int result = dialog.exec();
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        completer->setCompletionPrefix(QString());
        if (completer->popup() != nullptr)
            completer->popup()->hide();
    }
    return result;
}

// The filter of every file named by a format's ending: "*.bin *.hex ...".
QString ReadableFilePatterns()
{
    QStringList patterns;
    for (const FormatRow& row : Formats())
        patterns << EndingPatterns(row);
    return patterns.join(u' ');
}

void PrepareFileDialog(QFileDialog& dialog, const QStringList& filters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setSizeGripEnabled(true);
}

} // namespace

// Qt's save dialog with the extension and overwrite rules done on the final
// name: QFileDialog::setDefaultSuffix would add ".bin" even when a file of
// the bare name exists, and Qt's own overwrite question would judge the name
// before the extension is added. The question is asked here, inside the
// dialog: No leaves the user in the dialog to pick another name.
class SaveFileDialog : public QFileDialog {
public:
    explicit SaveFileDialog(QWidget* parent)
        : QFileDialog(parent)
    {
        PrepareFileDialog(*this,
                          WithFormatFilters({QCoreApplication::translate("QtDialogs", "File BIN (*.bin)"),
                                             QCoreApplication::translate("QtDialogs", "Tutti i file (*)")}));
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    // The path to write to after the last accepted run.
    QString finalPath() const { return finalPath_; }

    // Selects the filter of the format the save will write: its own, or
    // for raw binary the first unless one of the first two is selected.
    void selectFormat(FileFormat format)
    {
        for (const FormatFilter& filter : FormatFilters()) {
            if (filter.format == format) {
                selectNameFilter(filter.filter);
                return;
            }
        }
        if (ownFormat(selectedNameFilter()))
            selectNameFilter(nameFilters().first());
    }

    void accept() override
    {
        finalPath_.clear();
        const QStringList typed = selectedFiles();
        // A name no file system takes (a NUL in it) cannot be judged by
        // looking for the file: it goes as typed, for the save to refuse.
        if (typed.size() == 1 && !IsValidFileName(QFile::encodeName(typed.first()).toStdString())) {
            finalPath_ = typed.first();
            done(QDialog::Accepted);
            return;
        }
        // A folder name opens the folder; Qt's own handling does that.
        if (typed.size() != 1 || QFileInfo(typed.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const std::optional<FileFormat> format = ownFormat(selectedNameFilter());
        const QString path = WithExtension(
            typed.first(), format ? QStringLiteral(".") + FromView(FormatEndings(*format).front()) : BinExtension);
        const QFileInfo target(path);
        if (target.isDir()) {
            setDirectory(path);
            return;
        }
        if ((target.exists() || target.isSymLink()) && !confirmOverwrite(target.fileName()))
            return;
        finalPath_ = path;
        QFileDialog::accept();
    }

private:
    // The format a filter of its own is for.
    static std::optional<FileFormat> ownFormat(const QString& filter)
    {
        for (const FormatFilter& own : FormatFilters()) {
            if (own.filter == filter)
                return own.format;
        }
        return std::nullopt;
    }

    bool confirmOverwrite(const QString& name)
    {
        QMessageBox box(
            QMessageBox::Warning, windowTitle(),
            QCoreApplication::translate("SaveFileDialog", "%1 already exists.\nDo you want to replace it?").arg(name),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        return box.clickedButton() == box.button(QMessageBox::Yes);
    }

    QString finalPath_;
};

QtDialogs::QtDialogs(QWidget* window)
    : window_(window)
{
    // Qt's file dialogs keep their history, last folder and column widths
    // in the user's "QtProject" settings, written when a dialog is deleted
    // and read when one is made. The program keeps no settings: those of
    // this process point where no file can ever be made (below /dev/null,
    // which is no folder), so the dialogs remember only for the run.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::defaultFormat(), scope, QStringLiteral("/dev/null"));
}

QtDialogs::~QtDialogs()
{
    // Dialogs already deleted with their window are null here.
    delete open_.data();
    delete save_.data();
    delete read_.data();
}

void QtDialogs::setWindow(QWidget* window) { window_ = window; }

bool QtDialogs::askYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, window_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

QFileDialog& QtDialogs::openDialog()
{
    if (!open_) {
        open_ = new QFileDialog(window_);
        PrepareFileDialog(*open_,
                          WithFormatFilters({QCoreApplication::translate("QtDialogs", "Binary files (*.bin)"),
                                             QCoreApplication::translate("QtDialogs", "All files (*)")}));
        open_->setAcceptMode(QFileDialog::AcceptOpen);
        open_->setFileMode(QFileDialog::ExistingFile);
        openFolder_ = QDir::currentPath();
    }
    return *open_;
}

SaveFileDialog& QtDialogs::saveDialog()
{
    if (!save_) {
        save_ = new SaveFileDialog(window_);
        saveFolder_ = QDir::currentPath();
    }
    return *save_;
}

QFileDialog& QtDialogs::readDialog()
{
    if (!read_) {
        read_ = new QFileDialog(window_);
        PrepareFileDialog(
            *read_,
            WithFormatFilters({QCoreApplication::translate("QtDialogs", "Image files (%1)").arg(ReadableFilePatterns()),
                               QCoreApplication::translate("QtDialogs", "All files (*)")}));
        read_->setAcceptMode(QFileDialog::AcceptOpen);
        readFolder_ = QDir::currentPath();
    }
    return *read_;
}

std::optional<QString> QtDialogs::runOpenDialog()
{
    QFileDialog& dialog = openDialog();
    dialog.setDirectory(StartFolder(openFolder_));
    PresetName(dialog, QString());
    if (RunFileDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.size() != 1)
        return std::nullopt;
    openFolder_ = QFileInfo(chosen.first()).absolutePath();
    return chosen.first();
}

std::optional<QString> QtDialogs::runSaveDialog(const QString& presetName)
{
    return runSaveDialog(presetName, GuessFormat(QFile::encodeName(presetName).toStdString()));
}

std::optional<QString> QtDialogs::runSaveDialog(const QString& presetName, FileFormat format)
{
    SaveFileDialog& dialog = saveDialog();
    dialog.selectFormat(format);
    dialog.setDirectory(StartFolder(saveFolder_));
    PresetName(dialog, presetName);
    if (RunFileDialog(dialog) != QDialog::Accepted || dialog.finalPath().isEmpty())
        return std::nullopt;
    saveFolder_ = QFileInfo(dialog.finalPath()).absolutePath();
    return dialog.finalPath();
}

std::vector<QString> QtDialogs::runReadFilesDialog(const QString& title, bool several)
{
    QFileDialog& dialog = readDialog();
    dialog.setWindowTitle(title);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setDirectory(StartFolder(readFolder_));
    PresetName(dialog, QString());
    if (RunFileDialog(dialog) != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || (!several && chosen.size() != 1))
        return {};
    readFolder_ = QFileInfo(chosen.first()).absolutePath();
    return {chosen.begin(), chosen.end()};
}

void QtDialogs::showNote(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("QtDialogs", "Information"), text,
                    QMessageBox::Ok, window_);
    box.exec();
}

Dialogs::ErrorChoice QtDialogs::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("QtDialogs", "Error"), message,
                    QMessageBox::Ok | QMessageBox::Abort, window_);
    box.setDefaultButton(QMessageBox::Ok);
    // A stray Escape or closing the box must never end the program.
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Abort) ? ErrorChoice::Abort : ErrorChoice::Ok;
}

void QtDialogs::endProgram(int status) { QCoreApplication::exit(status); }

} // namespace rm4
