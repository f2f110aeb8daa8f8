// The real dialogs, driven the way a user drives them: the test waits for
// the modal dialog to appear, types into it and presses keys or buttons.
#include "editor/QtDialogs.h"
#include "editor/CommandGuard.h"
#include "editor/UZudez.h"
#include "image/ImageFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace rm4::test {
namespace {

// Runs action on the modal widget that a call started right after this
// object's creation opens; does nothing if no such widget opens before the
// object goes out of scope.
class OnModal {
public:
    explicit OnModal(std::function<void(QWidget*)> action)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, action = std::move(action)] {
            QWidget* modal = QApplication::activeModalWidget();
            ran_ = modal != nullptr;
            if (modal)
                action(modal);
        });
        timer_.start(0);
    }
    bool ran() const { return ran_; }

private:
    QTimer timer_;
    bool ran_ = false;
};

void WriteFile(const QString& path, const QByteArray& bytes = QByteArray(256, '\0'))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QLineEdit& NameField(QWidget* dialog)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field)
        throw std::runtime_error("file dialog without a name field");
    return *field;
}

// Each test starts in a fresh working folder, where the dialogs open first.
class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QString inWork(const QString& name) const { return work_.filePath(name); }

    QTemporaryDir work_;
    QString previous_;
};

// --- the save dialog's extension and overwrite rules ----------------------

struct SaveCase {
    const char* name;
    std::vector<const char*> existing; // files in the folder before
    std::optional<std::string> typed; // nothing: accept the preset name
    std::optional<bool> overwriteAnswer; // the answer when asked
    const char* askedAbout; // file name in the question, or nullptr
    std::optional<std::string> result; // chosen file name, or nothing
    FileFormat format = FileFormat::Bin; // the save writes it
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SaveDialogRules : public DialogTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveDialogRules, ExtensionAndOverwrite)
{
    const SaveCase& c = GetParam();
    for (const char* name : c.existing)
        WriteFile(inWork(QString::fromUtf8(name)));

    QtDialogs dialogs;
    QString asked;
    bool backInDialogAfterNo = false;
    OnModal drive([&](QWidget* dialog) {
        QLineEdit& field = NameField(dialog);
        if (c.typed)
            field.setText(QString::fromStdString(*c.typed));
        OnModal answer([&](QWidget* box) {
            auto* question = qobject_cast<QMessageBox*>(box);
            if (!question)
                return;
            asked = question->text();
            question->button(c.overwriteAnswer.value_or(false) ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTest::keyClick(&field, Qt::Key_Return);
        if (dialog->isVisible()) {
            backInDialogAfterNo = true;
            qobject_cast<QDialog*>(dialog)->reject();
        }
    });
    const std::optional<QString> chosen = dialogs.runSaveDialog(QStringLiteral("NoName"), c.format);

    ASSERT_TRUE(drive.ran());
    if (c.askedAbout) {
        EXPECT_TRUE(asked.startsWith(QString::fromUtf8(c.askedAbout) + QStringLiteral(" already exists")))
            << asked.toStdString();
    } else {
        EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
    }
    if (c.result) {
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, inWork(QString::fromStdString(*c.result)));
    } else {
        EXPECT_FALSE(chosen.has_value());
        EXPECT_TRUE(backInDialogAfterNo) << "No to the overwrite question leaves the dialog open";
    }
    // The dialog only chooses; it never writes.
    for (const char* name : c.existing)
        EXPECT_EQ(QFileInfo(inWork(QString::fromUtf8(name))).size(), 256);
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::Files).size(), static_cast<qsizetype>(c.existing.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogRules,
    testing::Values(
        SaveCase{"PresetNameGetsBin", {}, {}, {}, nullptr, "NoName.bin"},
        SaveCase{"NewNameGetsBin", {}, "font", {}, nullptr, "font.bin"},
        SaveCase{"OtherExtensionKept", {}, "my.font", {}, nullptr, "my.font"},
        SaveCase{"TrailingDotCountsAsExtension", {}, "font.", {}, nullptr, "font."},
        SaveCase{"ExistingBareNameKeptAndAsked", {"font"}, "font", true, "font", "font"},
        SaveCase{"FinalNameExistsAskedYes", {"font.bin"}, "font", true, "font.bin", "font.bin"},
        SaveCase{"FinalNameExistsAskedNo", {"font.bin"}, "font", false, "font.bin", {}},
        SaveCase{"FullNameExistsAskedYes", {"font.bin"}, "font.bin", true, "font.bin", "font.bin"},
        SaveCase{"BareNameFreeButBinTaken", {"other"}, "font", {}, nullptr, "font.bin"},
        // With the filter of another format selected, its ending.
        SaveCase{"IntelHexGetsHex", {}, "font", {}, nullptr, "font.hex", FileFormat::IntelHex},
        SaveCase{"SRecordsPresetGetsSrec", {}, {}, {}, nullptr, "NoName.srec", FileFormat::SRecord},
        SaveCase{"IntelHexOtherExtensionKept", {}, "font.rom", {}, nullptr, "font.rom", FileFormat::IntelHex},
        // The system would cut the name at the NUL and reach victim:
        // nothing is judged on it, the save refuses it (below).
        SaveCase{
            "NulInTheName", {"victim"}, std::string("victim\0junk", 11), {}, nullptr, std::string("victim\0junk", 11)}),
    CaseName());

// The editor's File, Save with such a name: the documented error, and the
// file the system would have reached keeps its bytes.
TEST_F(DialogTest, SaveRefusesANameWithANul)
{
    const QByteArray original("ORIGINAL");
    WriteFile(inWork(QStringLiteral("victim")), original);
    QtDialogs dialogs;
    TZAZIREZI editor(dialogs);
    dialogs.setWindow(&editor);
    const QString title = editor.windowTitle();
    QString error;
    OnModal drive([&](QWidget* dialog) {
        QLineEdit& field = NameField(dialog);
        field.setText(QString::fromUtf8("victim\0junk", 11));
        QTest::keyClick(&field, Qt::Key_Return);
        // The error box comes once the dialog has closed.
        QTimer::singleShot(0, [&] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                error = shown->text();
                shown->button(QMessageBox::Ok)->click();
            }
        });
    });
    editor.findChild<QAction*>(QStringLiteral("MSAVE"))->trigger();

    ASSERT_TRUE(drive.ran());
    EXPECT_EQ(error, QStringLiteral("Invalid filename."));
    QFile victim(inWork(QStringLiteral("victim")));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), original);
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::Files), QStringList{QStringLiteral("victim")});
    EXPECT_EQ(editor.windowTitle(), title);
}

// --- both file dialogs: settings, filters, remembered folder and filter ---

struct FileDialogKind {
    const char* name;
    QStringList filters;
    QString startText; // in the name field when the dialog opens
    std::function<std::optional<QString>(QtDialogs&)> run;
    // What the first filter lists of font.bin, README and notes.txt.
    QStringList firstListed{QStringLiteral("font.bin")};
    friend void PrintTo(const FileDialogKind& c, std::ostream* os) { *os << c.name; }
};

class FileDialogs : public DialogTest, public testing::WithParamInterface<FileDialogKind> {};

// The names the dialog lists in its folder, once they settle on the expected
// ones (the folder is read in the background), or as they are after a while.
QStringList ListedNames(QFileDialog& dialog, const QStringList& expected)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return {};
    QStringList names;
    (void)QTest::qWaitFor(
        [&] {
            const QModelIndex folder = model->index(dialog.directory().absolutePath());
            names.clear();
            for (int row = 0; row < model->rowCount(folder); ++row)
                names << model->index(row, 0, folder).data().toString();
            names.sort();
            return names == expected;
        },
        5000);
    return names;
}

TEST_P(FileDialogs, FiltersListWhatTheyPromise)
{
    const FileDialogKind& kind = GetParam();
    for (const char* name : {"font.bin", "README", "notes.txt"})
        WriteFile(inWork(QString::fromUtf8(name)));

    const QStringList onlyBin = kind.firstListed;
    const QStringList all{QStringLiteral("README"), QStringLiteral("font.bin"), QStringLiteral("notes.txt")};
    QtDialogs dialogs;
    QStringList byFirstFilter, byAllFilter;
    OnModal drive([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->viewMode(), QFileDialog::Detail);
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        EXPECT_EQ(dialog->nameFilters(), kind.filters);
        EXPECT_EQ(dialog->selectedNameFilter(), kind.filters.first());
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(work_.path()).canonicalPath());
        byFirstFilter = ListedNames(*dialog, onlyBin);
        dialog->selectNameFilter(kind.filters[1]);
        byAllFilter = ListedNames(*dialog, all);
        dialog->reject();
    });
    EXPECT_FALSE(kind.run(dialogs).has_value());
    ASSERT_TRUE(drive.ran());
    EXPECT_EQ(byFirstFilter, onlyBin);
    EXPECT_EQ(byAllFilter, all) << "the all-files filter lists names without a dot too";
}

TEST_P(FileDialogs, ReopensInTheLastChosenFolderWithTheLastFilter)
{
    const FileDialogKind& kind = GetParam();
    QTemporaryDir other, elsewhere;
    const QString chosenPath = other.filePath(QStringLiteral("chosen.bin"));
    WriteFile(chosenPath);

    QtDialogs dialogs;
    // First run: another filter, then a file in another folder.
    {
        OnModal drive([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->selectNameFilter(kind.filters[1]);
            QLineEdit& field = NameField(dialog);
            field.setText(chosenPath);
            OnModal answer([](QWidget* box) {
                if (auto* question = qobject_cast<QMessageBox*>(box))
                    question->button(QMessageBox::Yes)->click();
            });
            QTest::keyClick(&field, Qt::Key_Return);
        });
        EXPECT_EQ(kind.run(dialogs), std::optional<QString>(chosenPath));
    }
    // Later runs start there, even after a run that moved elsewhere and was
    // cancelled.
    for (int run = 0; run < 2; ++run) {
        QString startFolder, startFilter;
        OnModal drive([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            startFolder = dialog->directory().absolutePath();
            startFilter = dialog->selectedNameFilter();
            dialog->setDirectory(elsewhere.path());
            dialog->reject();
        });
        EXPECT_FALSE(kind.run(dialogs).has_value());
        EXPECT_EQ(startFolder, other.path()) << "run " << run;
        EXPECT_EQ(startFilter, kind.filters[1]) << "run " << run;
    }
    // A remembered folder that has gone: back to the working directory.
    ASSERT_TRUE(other.remove());
    QString startFolder;
    OnModal drive([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        startFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    EXPECT_FALSE(kind.run(dialogs).has_value());
    EXPECT_EQ(QDir(startFolder).canonicalPath(), QDir(work_.path()).canonicalPath());
}

// The filters of each format, after each dialog's own first two.
const QString IntelHexFilter = QStringLiteral("Intel HEX (*.hex *.ihx *.ihex)");
const QString SRecordFilter = QStringLiteral("S-records (*.srec *.s19 *.s28 *.s37 *.mot *.mhx)");
const QString GlyphTextFilter = QStringLiteral("Glyph text (*.txt)");

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileDialogs,
    testing::Values(FileDialogKind{"Open",
                                   {QStringLiteral("Binary files (*.bin)"), QStringLiteral("All files (*)"),
                                    IntelHexFilter, SRecordFilter, GlyphTextFilter},
                                   QString(),
                                   [](QtDialogs& d) { return d.runOpenDialog(); }},
                    FileDialogKind{"Save",
                                   {QStringLiteral("File BIN (*.bin)"), QStringLiteral("Tutti i file (*)"),
                                    IntelHexFilter, SRecordFilter, GlyphTextFilter},
                                   QStringLiteral("NoName"),
                                   [](QtDialogs& d) { return d.runSaveDialog(QStringLiteral("NoName")); }},
                    // Compare with…: the formats rm4font reads, glyph text too.
                    FileDialogKind{"ReadFiles",
                                   {QStringLiteral("Image files (*.bin *.hex *.ihx *.ihex *.srec *.s19 *.s28 *.s37 "
                                                   "*.mot *.mhx *.txt)"),
                                    QStringLiteral("All files (*)"), IntelHexFilter, SRecordFilter, GlyphTextFilter},
                                   QString(),
                                   [](QtDialogs& d) -> std::optional<QString> {
                                       const std::vector<QString> chosen
                                           = d.runReadFilesDialog(QStringLiteral("Compare with"), true);
                                       if (chosen.empty())
                                           return std::nullopt;
                                       return chosen.front();
                                   },
                                   {QStringLiteral("font.bin"), QStringLiteral("notes.txt")}}),
    CaseName());

// The save dialog shows the filter of the format the save writes, so that
// the files of that format are listed; raw binary gets the first filter
// back from another format's, and keeps the all-files filter.
TEST_F(DialogTest, SaveSelectsTheFilterOfTheFormatItWrites)
{
    for (const char* name : {"font.bin", "rom.hex", "rom.s19"})
        WriteFile(inWork(QString::fromUtf8(name)));
    QtDialogs dialogs;
    const auto filterShown = [&](const QString& preset, FileFormat format, const QString& select = {}) {
        QString shown;
        QStringList listed;
        OnModal drive([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            shown = dialog->selectedNameFilter();
            if (shown == IntelHexFilter)
                listed = ListedNames(*dialog, {QStringLiteral("rom.hex")});
            if (!select.isEmpty())
                dialog->selectNameFilter(select);
            dialog->reject();
        });
        EXPECT_FALSE(dialogs.runSaveDialog(preset, format).has_value());
        EXPECT_TRUE(listed.isEmpty() || listed == QStringList{QStringLiteral("rom.hex")})
            << listed.join(u' ').toStdString();
        return shown;
    };
    EXPECT_EQ(filterShown(QStringLiteral("rom.hex"), FileFormat::IntelHex), IntelHexFilter);
    EXPECT_EQ(filterShown(QStringLiteral("rom.s19"), FileFormat::SRecord), SRecordFilter);
    EXPECT_EQ(filterShown(QStringLiteral("font.bin"), FileFormat::Bin, QStringLiteral("Tutti i file (*)")),
              QStringLiteral("File BIN (*.bin)"));
    EXPECT_EQ(filterShown(QStringLiteral("font.bin"), FileFormat::Bin), QStringLiteral("Tutti i file (*)"));
    // A file read as Intel HEX by its contents, saved so under its name.
    EXPECT_EQ(filterShown(QStringLiteral("prog.bin"), FileFormat::IntelHex), IntelHexFilter);
}

// Each run opens with a clean name field, whatever the last run left in it
// (an empty one to open, the preset name selected to save), and no name
// completion popup outlives the dialog to float over the editor and catch
// the next key. The popup may come late: typing a name in a folder not read
// yet shows it once the folder has been read, after the dialog closed.
TEST_P(FileDialogs, EachRunStartsCleanAndLeavesNothingBehind)
{
    const FileDialogKind& kind = GetParam();
    ASSERT_TRUE(QDir(work_.path()).mkdir(QStringLiteral("sub")));
    const QString chosen = inWork(QStringLiteral("sub/font.bin"));
    WriteFile(chosen);
    QtDialogs dialogs;
    std::unique_ptr<QSignalSpy> folderRead;
    QString startText, startSelected;
    OnModal drive([&](QWidget* dialog) {
        folderRead
            = std::make_unique<QSignalSpy>(dialog->findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded);
        QLineEdit& field = NameField(dialog);
        // Typed as a user types: into the field with the focus.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        field.setFocus();
        field.clear();
        QTest::keyClicks(&field, QStringLiteral("sub/font.bin"));
        OnModal answer([](QWidget* box) {
            if (auto* question = qobject_cast<QMessageBox*>(box))
                question->button(QMessageBox::Yes)->click();
        });
        qobject_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible())
            qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(kind.run(dialogs), std::optional<QString>(chosen));
    ASSERT_TRUE(folderRead);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::any_of(folderRead->begin(), folderRead->end(),
                           [&](const QList<QVariant>& args) { return args.value(0).toString().endsWith(u"/sub"); });
    })) << "the folder was never read";
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className() << " still shown";

    OnModal again([&](QWidget* dialog) {
        const QLineEdit& field = NameField(dialog);
        startText = field.text();
        startSelected = field.selectedText();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_FALSE(kind.run(dialogs).has_value());
    EXPECT_EQ(startText, kind.startText);
    EXPECT_EQ(startSelected, kind.startText) << "the preset name is selected, so that typing replaces it";
}

// The program writes no file but the images the user saves: the dialogs'
// memory of folder and filter lasts for the run only.
TEST_P(FileDialogs, WriteNoSettingsFile)
{
    const QString home = qEnvironmentVariable("HOME");
    const auto files = [&] {
        QStringList names;
        QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
        return names;
    };
    const QStringList before = files();
    {
        QtDialogs dialogs;
        OnModal drive([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        EXPECT_FALSE(GetParam().run(dialogs).has_value());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(files(), before);
}

TEST_F(DialogTest, OpenDialogReturnsTheChosenFile)
{
    WriteFile(inWork(QStringLiteral("font.bin")));
    QtDialogs dialogs;
    OnModal drive([](QWidget* dialog) {
        QLineEdit& field = NameField(dialog);
        field.setText(QStringLiteral("font.bin"));
        QTest::keyClick(&field, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.runOpenDialog(), std::optional<QString>(inWork(QStringLiteral("font.bin"))));
}

// Several files at once, each in quotes as the dialog writes them; or
// only one when one is asked for.
TEST_F(DialogTest, ReadDialogReturnsEveryChosenFile)
{
    for (const char* name : {"read1.bin", "read2.hex", "read3.bin"})
        WriteFile(inWork(QString::fromUtf8(name)));
    QtDialogs dialogs;
    for (const bool several : {true, false}) {
        QString title;
        OnModal drive([&](QWidget* dialog) {
            title = dialog->windowTitle();
            QLineEdit& field = NameField(dialog);
            field.setText(several ? QStringLiteral("\"read1.bin\" \"read2.hex\"") : QStringLiteral("read3.bin"));
            QTest::keyClick(&field, Qt::Key_Return);
        });
        const std::vector<QString> chosen = dialogs.runReadFilesDialog(QStringLiteral("Compare with"), several);
        EXPECT_EQ(title, QStringLiteral("Compare with"));
        const std::vector<QString> expected = several
            ? std::vector<QString>{inWork(QStringLiteral("read1.bin")), inWork(QStringLiteral("read2.hex"))}
            : std::vector<QString>{inWork(QStringLiteral("read3.bin"))};
        EXPECT_EQ(chosen, expected);
    }
}

// --- the message boxes ------------------------------------------------------

// How the user leaves a box.
enum class Leave { Escape, Enter, CloseWindow, ClickNo, ClickAbort };

void LeaveBox(QMessageBox& box, Leave how)
{
    switch (how) {
    case Leave::Escape: QTest::keyClick(&box, Qt::Key_Escape); break;
    case Leave::Enter: QTest::keyClick(&box, Qt::Key_Return); break;
    case Leave::CloseWindow: box.close(); break;
    case Leave::ClickNo: box.button(QMessageBox::No)->click(); break;
    case Leave::ClickAbort: box.button(QMessageBox::Abort)->click(); break;
    }
    if (box.isVisible())
        box.done(QMessageBox::Cancel); // never leave a test hanging
}

struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool closedBy = false;
};

BoxSeen Observe(QWidget* modal, Leave how)
{
    BoxSeen seen;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
        return seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    LeaveBox(*box, how);
    seen.closedBy = !box->isVisible();
    return seen;
}

struct QuestionCase {
    const char* name;
    Leave how;
    bool yes;
    friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
};

class YesNoBox : public testing::TestWithParam<QuestionCase> {};

TEST_P(YesNoBox, ShowsTheQuestionAndAnswers)
{
    QtDialogs dialogs;
    BoxSeen seen;
    OnModal drive([&](QWidget* modal) { seen = Observe(modal, GetParam().how); });
    const bool yes
        = dialogs.askYesNo(QStringLiteral("Confirmation"), QStringLiteral("Font buffer modified but not saved. Save?"));
    EXPECT_EQ(yes, GetParam().yes);
    EXPECT_EQ(seen.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(seen.text, QStringLiteral("Font buffer modified but not saved. Save?"));
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(seen.closedBy);
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNoBox,
                         testing::Values(QuestionCase{"EnterIsYes", Leave::Enter, true},
                                         QuestionCase{"EscapeIsNo", Leave::Escape, false},
                                         QuestionCase{"ClosingIsNo", Leave::CloseWindow, false},
                                         QuestionCase{"ClickNo", Leave::ClickNo, false}),
                         CaseName());

// The error box through the boundary every command passes: the message with
// its full stop, and only the Abort button ends the program.
class ObservedQtDialogs : public QtDialogs {
public:
    void endProgram(int status) override { endedWith.push_back(status); }
    std::vector<int> endedWith;
};

struct ErrorCase {
    const char* name;
    Leave how;
    bool ends;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorBox : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorBox, ShowsTheFailureAndEndsOnlyOnAbort)
{
    ObservedQtDialogs dialogs;
    BoxSeen seen;
    OnModal drive([&](QWidget* modal) { seen = Observe(modal, GetParam().how); });
    const bool completed = RunGuarded(dialogs, [] { throw ImageIoError(io_message::AccessDenied, 13); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen.text, QStringLiteral("Access denied."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok | QMessageBox::Abort);
    EXPECT_TRUE(seen.closedBy);
    EXPECT_EQ(dialogs.endedWith, GetParam().ends ? std::vector<int>{AbortExitStatus} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Choices, ErrorBox,
                         testing::Values(ErrorCase{"EnterIsOk", Leave::Enter, false},
                                         ErrorCase{"EscapeIsOk", Leave::Escape, false},
                                         ErrorCase{"ClosingIsOk", Leave::CloseWindow, false},
                                         ErrorCase{"AbortEnds", Leave::ClickAbort, true}),
                         CaseName());

} // namespace
} // namespace rm4::test
