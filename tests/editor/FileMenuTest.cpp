// File, Load / Save / Exit and closing the window: the questions asked, in
// order, the files read and written, the flags, the view and the title, and
// what input/output failures leave behind. The menu items are triggered the
// way the menu does, so every command runs through the error boundary.
#include "editor/CommandGuard.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <optional>
#include <vector>

namespace {

using Call = ScriptedDialogs::Call;
using Calls = std::vector<Call>;
using Kind = ScriptedDialogs::Kind;

const QString SaveQuestion = QStringLiteral("Font buffer modified but not saved. Save?");
const Call SavePromptFromExit{Kind::YesNo, QStringLiteral("Warning"), SaveQuestion};
const Call SavePromptFromLoad{Kind::YesNo, QStringLiteral("Confirmation"), SaveQuestion};
const Call OpenDialog{Kind::Open, {}, {}};

Call SaveDialog(const QString& preset) { return {Kind::Save, {}, preset}; }

Call ErrorDialog(const QString& message) { return {Kind::Error, {}, message}; }

QString Title(const QString& fileName) { return QStringLiteral("RM4/150 Vuda Darad - ") + fileName; }

constexpr rm4::TGlyphBytes TopLeftGlyph{0x80, 0, 0, 0, 0, 0, 0, 0, 0x01};
constexpr TGridPicture TopLeftPicture{
    "#........", ".........", ".........", ".........", ".........", ".........", ".........", "--------B",
};

// How the user leaves the program.
enum class ExitBy { Menu, Closing };

class FileMenu : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Triggers a menu item as the menu does.
    void Trigger(const char* item)
    {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    void Exit(ExitBy by)
    {
        if (by == ExitBy::Menu)
            Trigger("MEXIT");
        else
            window.close();
    }

    // Draws the top-left dot and writes the glyph: the image then has
    // unsaved changes.
    void WriteTopLeftGlyph()
    {
        Click(1, 1);
        Press("BWRITE");
        ASSERT_TRUE(window.HasUnsavedChanges());
    }

    static rm4::TBuf ImageWith(const rm4::TGlyphBytes& glyph)
    {
        rm4::TBuf image{};
        rm4::StoreGlyph(image, 0, glyph);
        return image;
    }

    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray Bytes(const rm4::TBuf& image)
    {
        return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Everything a failed command must leave as it was.
    struct TState {
        rm4::TBuf image;
        Flags flags;
        int addr;
        QString fileName, title, addrLabel;
        std::string grid;
        friend bool operator==(const TState&, const TState&) = default;
    };
    TState State() const
    {
        return {window.fontBuf(),     CurrentFlags(), window.addr(), window.fileName(),
                window.windowTitle(), Text("Laddr"),  Grid()};
    }

    QTemporaryDir folder;
};

// ---- Load ----

TEST_F(FileMenu, LoadCancelledWithNoUnsavedWorkAsksNothingAndShowsSlot0)
{
    Press("BNEXT");
    Press("BNEXT");
    dialogs.AnswerOpen(std::nullopt);
    Trigger("MLOAD");

    EXPECT_EQ(dialogs.Calls(), Calls{OpenDialog});
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(Text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("NoName")));
}

TEST_F(FileMenu, LoadOfAFontFileShowsItsSlot0AndItsName)
{
    rm4::TBuf image = ImageWith(TopLeftGlyph);
    image[255] = 0xA5; // beyond the last slot, still part of the image
    WriteBytes(Path(QStringLiteral("font.bin")), Bytes(image));
    Press("BNEXT");
    Click(2, 2); // unwritten edits: the write prompt, answered No
    dialogs.AnswerYesNo(false);
    dialogs.AnswerOpen(Path(QStringLiteral("font.bin")));
    Trigger("MLOAD");

    EXPECT_EQ(dialogs.Calls(), (Calls{WritePrompt, OpenDialog}));
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(window.fileName(), QStringLiteral("font.bin"));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("font.bin")));
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(Grid(), JoinRows(TopLeftPicture));
    EXPECT_EQ(Text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(CurrentFlags(), (Flags{false, false, false, false}));

    dialogs.ClearCalls();
    Trigger("MEXIT");
    EXPECT_EQ(dialogs.Calls(), Calls{EndProgramCall(0)});
}

TEST_F(FileMenu, FileNameIsTheTextAfterTheLastSlashOrBackslash)
{
    const QString path = Path(QStringLiteral("a\\b.bin"));
    WriteBytes(path, QByteArray(256, '\0'));
    dialogs.AnswerOpen(path);
    Trigger("MLOAD");
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("b.bin")));
}

// The save question inside Load, after a written glyph.
struct LoadAfterWriteCase {
    const char* name;
    friend void PrintTo(const LoadAfterWriteCase& c, std::ostream* out) { *out << c.name; }
    bool yes;
};

class LoadAfterWrite : public FileMenu, public testing::WithParamInterface<LoadAfterWriteCase> {};

TEST_P(LoadAfterWrite, AsksConfirmationAndLaterExitAsksNothing)
{
    const LoadAfterWriteCase& c = GetParam();
    WriteTopLeftGlyph();
    const QString saved = Path(QStringLiteral("saved.bin"));
    dialogs.AnswerYesNo(c.yes);
    if (c.yes)
        dialogs.AnswerSave(saved);
    dialogs.AnswerOpen(std::nullopt);
    Trigger("MLOAD");

    EXPECT_EQ(dialogs.Calls(),
              c.yes ? (Calls{SavePromptFromLoad, SaveDialog(QStringLiteral("NoName")), OpenDialog})
                    : (Calls{SavePromptFromLoad, OpenDialog}));
    EXPECT_EQ(ReadBytes(saved), c.yes ? Bytes(ImageWith(TopLeftGlyph)) : QByteArray());
    EXPECT_EQ(window.fontBuf(), ImageWith(TopLeftGlyph)); // the open dialog was cancelled
    EXPECT_EQ(CurrentFlags(), (Flags{false, true, false, true}));
    EXPECT_EQ(window.windowTitle(), Title(c.yes ? QStringLiteral("saved.bin") : QStringLiteral("NoName")));

    dialogs.ClearCalls();
    Trigger("MEXIT");
    EXPECT_EQ(dialogs.Calls(), Calls{EndProgramCall(0)});
}

INSTANTIATE_TEST_SUITE_P(Answers, LoadAfterWrite,
                         testing::Values(LoadAfterWriteCase{"No", false}, LoadAfterWriteCase{"YesAndSaved", true}),
                         rm4::test::CaseName());

// ---- Save ----

struct SaveWithEditsCase {
    const char* name;
    friend void PrintTo(const SaveWithEditsCase& c, std::ostream* out) { *out << c.name; }
    bool writeAnswer;
};

class SaveWithUnwrittenEdits : public FileMenu, public testing::WithParamInterface<SaveWithEditsCase> {};

TEST_P(SaveWithUnwrittenEdits, AsksToWriteFirstThenShowsSlot0FromTheImage)
{
    Press("BNEXT"); // slot at offset 9
    Click(1, 1);
    const QString path = Path(QStringLiteral("edits.bin"));
    dialogs.AnswerYesNo(GetParam().writeAnswer);
    dialogs.AnswerSave(path);
    Trigger("MSAVE");

    EXPECT_EQ(dialogs.Calls(), (Calls{WritePrompt, SaveDialog(QStringLiteral("NoName"))}));
    rm4::TBuf expected{};
    if (GetParam().writeAnswer)
        rm4::StoreGlyph(expected, 9, TopLeftGlyph);
    EXPECT_EQ(window.fontBuf(), expected);
    EXPECT_EQ(ReadBytes(path), Bytes(expected));
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(Grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(Text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("edits.bin")));
    EXPECT_EQ(CurrentFlags(), (Flags{false, true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveWithUnwrittenEdits,
                         testing::Values(SaveWithEditsCase{"WriteNo", false}, SaveWithEditsCase{"WriteYes", true}),
                         rm4::test::CaseName());

TEST_F(FileMenu, SaveUnderTheProposedNameNamesTheTitleAndTheNextProposal)
{
    WriteTopLeftGlyph();
    // What the save dialog gives back when its proposal "NoName" is accepted.
    const QString path = Path(QStringLiteral("NoName.bin"));
    dialogs.AnswerSave(path);
    Trigger("MSAVE");
    EXPECT_EQ(ReadBytes(path), Bytes(ImageWith(TopLeftGlyph)));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("NoName.bin")));

    dialogs.AnswerSave(std::nullopt);
    Trigger("MSAVE");
    EXPECT_EQ(dialogs.Calls(), (Calls{SaveDialog(QStringLiteral("NoName")), SaveDialog(QStringLiteral("NoName.bin"))}));
}

TEST_F(FileMenu, SaveCancelledChangesNothing)
{
    WriteTopLeftGlyph();
    Press("BNEXT");
    const TState before = State();
    dialogs.AnswerSave(std::nullopt);
    Trigger("MSAVE");
    EXPECT_EQ(dialogs.Calls(), Calls{SaveDialog(QStringLiteral("NoName"))});
    EXPECT_TRUE(State() == before);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// ---- Exit and closing ----

struct ExitCase {
    const char* name;
    friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
    ExitBy by;
    bool yes;
    bool saveDialogCancelled;
};

class ExitWithUnsavedChanges : public FileMenu, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWithUnsavedChanges, AsksWarningAndEndsWithStatus0UnlessTheSaveWasCancelled)
{
    const ExitCase& c = GetParam();
    WriteTopLeftGlyph();
    const QString path = Path(QStringLiteral("out.bin"));
    dialogs.AnswerYesNo(c.yes);
    if (c.yes)
        dialogs.AnswerSave(c.saveDialogCancelled ? std::nullopt : std::optional<QString>(path));
    Exit(c.by);

    Calls expected{SavePromptFromExit};
    if (c.yes)
        expected.push_back(SaveDialog(QStringLiteral("NoName")));
    if (!c.saveDialogCancelled)
        expected.push_back(EndProgramCall(0));
    EXPECT_EQ(dialogs.Calls(), expected);
    EXPECT_EQ(ReadBytes(path), c.yes && !c.saveDialogCancelled ? Bytes(ImageWith(TopLeftGlyph)) : QByteArray());
    if (c.yes && !c.saveDialogCancelled) {
        EXPECT_EQ(CurrentFlags(), (Flags{false, true, false, true}));
    } else {
        // No discards without asking again; a cancelled save keeps the changes.
        EXPECT_EQ(CurrentFlags(), (Flags{false, true, true, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitWithUnsavedChanges,
                         testing::Values(ExitCase{"MenuNo", ExitBy::Menu, false, false},
                                         ExitCase{"MenuYesSaved", ExitBy::Menu, true, false},
                                         ExitCase{"MenuYesSaveCancelled", ExitBy::Menu, true, true},
                                         ExitCase{"ClosingNo", ExitBy::Closing, false, false},
                                         ExitCase{"ClosingYesSaveCancelled", ExitBy::Closing, true, true}),
                         rm4::test::CaseName());

TEST_F(FileMenu, ClosingTheWindowLeavesItToExit)
{
    window.close();
    EXPECT_EQ(dialogs.Calls(), Calls{EndProgramCall(0)});
    // The program ends through EndProgram; the window itself does not close
    // on its own, so a stopped exit leaves it open.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FileMenu, LoadStopsWhenTheSaveDialogOfItsQuestionIsCancelled)
{
    WriteTopLeftGlyph();
    Press("BNEXT");
    dialogs.AnswerYesNo(true);
    dialogs.AnswerSave(std::nullopt);
    Trigger("MLOAD");

    EXPECT_EQ(dialogs.Calls(), (Calls{SavePromptFromLoad, SaveDialog(QStringLiteral("NoName"))}));
    EXPECT_EQ(window.addr(), 9); // Load stopped before showing slot 0
    EXPECT_EQ(CurrentFlags(), (Flags{false, false, true, false}));

    // The changes are still unsaved, so Exit asks again.
    dialogs.ClearCalls();
    dialogs.AnswerYesNo(false);
    Trigger("MEXIT");
    EXPECT_EQ(dialogs.Calls(), (Calls{SavePromptFromExit, EndProgramCall(0)}));
}

// A glyph that Write refuses stops the file commands, so its edits are not lost.
struct RefusedWriteCase {
    const char* name;
    friend void PrintTo(const RefusedWriteCase& c, std::ostream* out) { *out << c.name; }
    const char* item;
};

class RefusedWrite : public FileMenu, public testing::WithParamInterface<RefusedWriteCase> {};

TEST_P(RefusedWrite, StopsTheCommandWithTheEditsKept)
{
    Press("BNEXT");
    Click(3, 4);
    Click(3, 5);
    const std::string grid = Grid();
    dialogs.AnswerYesNo(true);
    Trigger(GetParam().item);

    EXPECT_EQ(dialogs.Calls(), Calls{WritePrompt});
    EXPECT_EQ(window.addr(), 9);
    EXPECT_EQ(Grid(), grid);
    EXPECT_EQ(Text("LERROR"), SpacingErrorText);
    EXPECT_EQ(CurrentFlags(), (Flags{true, false, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedWrite,
                         testing::Values(RefusedWriteCase{"Load", "MLOAD"}, RefusedWriteCase{"Save", "MSAVE"},
                                         RefusedWriteCase{"Exit", "MEXIT"}),
                         rm4::test::CaseName());

// ---- Input/output failures ----

struct LoadFailureCase {
    const char* name;
    friend void PrintTo(const LoadFailureCase& c, std::ostream* out) { *out << c.name; }
    std::optional<qsizetype> fileSize; // nothing: no such file
    const char* message;
};

class LoadFailure : public FileMenu, public testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailure, ShowsTheErrorAndChangesNothing)
{
    const rm4::TBuf image = ImageWith(TopLeftGlyph);
    WriteBytes(Path(QStringLiteral("font.bin")), Bytes(image));
    dialogs.AnswerOpen(Path(QStringLiteral("font.bin")));
    Trigger("MLOAD");
    Press("BNEXT");
    dialogs.ClearCalls();
    const TState before = State();

    const QString path = Path(QStringLiteral("short.bin"));
    if (GetParam().fileSize)
        WriteBytes(path, QByteArray(*GetParam().fileSize, '\x55'));
    dialogs.AnswerOpen(path);
    dialogs.AnswerError(TDialogs::ErrorChoice::Ok);
    Trigger("MLOAD");

    EXPECT_EQ(dialogs.Calls(), (Calls{OpenDialog, ErrorDialog(QString::fromLatin1(GetParam().message))}));
    EXPECT_TRUE(State() == before);
    EXPECT_EQ(window.fontBuf(), image);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure,
                         testing::Values(LoadFailureCase{"OneByteShort", 255, "Read past end of file."},
                                         LoadFailureCase{"Empty", 0, "Read past end of file."},
                                         LoadFailureCase{"Missing", std::nullopt, "File not found."}),
                         rm4::test::CaseName());

TEST_F(FileMenu, AbortInTheErrorDialogEndsTheProgramWithAFailureStatus)
{
    WriteBytes(Path(QStringLiteral("short.bin")), QByteArray(255, '\0'));
    dialogs.AnswerOpen(Path(QStringLiteral("short.bin")));
    dialogs.AnswerError(TDialogs::ErrorChoice::Abort);
    Trigger("MLOAD");
    EXPECT_EQ(
        dialogs.Calls(),
        (Calls{OpenDialog, ErrorDialog(QStringLiteral("Read past end of file.")), EndProgramCall(AbortExitStatus)}));
}

// Places a save cannot write to, for root as for everyone else.
struct UnwritableCase {
    const char* name;
    friend void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }
    bool needsPermissions; // a folder the user may not write to
};

class SaveFailure : public FileMenu, public testing::WithParamInterface<UnwritableCase> {
protected:
    // A path in a place the save is refused.
    QString UnwritablePath()
    {
        if (GetParam().needsPermissions) {
            // Root may write anywhere its permission bits forbid, but not
            // create files in the kernel's own sysfs folder.
            if (::geteuid() == 0)
                return QStringLiteral("/sys/NoName.bin");
            const QString locked = Path(QStringLiteral("locked"));
            QDir().mkdir(locked);
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
            return locked + QStringLiteral("/NoName.bin");
        }
        // A path that runs through a file.
        WriteBytes(Path(QStringLiteral("plain")), "x");
        return Path(QStringLiteral("plain/NoName.bin"));
    }

    void TearDown() override
    {
        QFile::setPermissions(Path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FileMenu::TearDown();
    }
};

TEST_P(SaveFailure, ShowsAccessDeniedAndKeepsTheStateAsBefore)
{
    WriteTopLeftGlyph();
    Press("BNEXT");
    const TState before = State();
    dialogs.AnswerSave(UnwritablePath());
    dialogs.AnswerError(TDialogs::ErrorChoice::Ok);
    Trigger("MSAVE");

    EXPECT_EQ(dialogs.Calls(),
              (Calls{SaveDialog(QStringLiteral("NoName")), ErrorDialog(QStringLiteral("Access denied."))}));
    EXPECT_TRUE(State() == before);
}

TEST_P(SaveFailure, InsideExitKeepsTheProgramRunning)
{
    for (const ExitBy by : {ExitBy::Menu, ExitBy::Closing}) {
        WriteTopLeftGlyph();
        dialogs.ClearCalls();
        dialogs.AnswerYesNo(true);
        dialogs.AnswerSave(UnwritablePath());
        dialogs.AnswerError(TDialogs::ErrorChoice::Ok);
        Exit(by);

        EXPECT_EQ(dialogs.Calls(),
                  (Calls{SavePromptFromExit, SaveDialog(QStringLiteral("NoName")),
                         ErrorDialog(QStringLiteral("Access denied."))}));
        EXPECT_TRUE(window.HasUnsavedChanges());
        EXPECT_TRUE(window.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SaveFailure,
                         testing::Values(UnwritableCase{"PathThroughAFile", false},
                                         UnwritableCase{"FolderWithoutWritePermission", true}),
                         rm4::test::CaseName());

} // namespace
