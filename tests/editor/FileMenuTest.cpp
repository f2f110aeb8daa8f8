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

#include <fstream>
#include <optional>
#include <vector>

namespace rm4::test {
namespace {

using Call = ScriptedDialogs::Call;
using Calls = std::vector<Call>;
using Kind = ScriptedDialogs::Kind;

const QString SaveQuestion = QStringLiteral("Font buffer modified but not saved. Save?");
const Call SavePromptFromExit{Kind::YesNo, QStringLiteral("Warning"), SaveQuestion};
// Load asks the same question as Exit under another caption. Two separate constants let the call
// list show which command did the asking.
const Call SavePromptFromLoad{Kind::YesNo, QStringLiteral("Confirmation"), SaveQuestion};
const Call OpenDialog{Kind::Open, {}, {}};

// The proposed name goes in the third field, where a prompt has its question and an error its
// message; the second field stays empty.
Call SaveDialog(const QString& preset) { return {Kind::Save, {}, preset}; }

Call ErrorDialog(const QString& message) { return {Kind::Error, {}, message}; }

QString Title(const QString& fileName) { return QStringLiteral("RM4/150 Vuda Darad - ") + fileName; }

// One byte for each of the nine columns, with the highest bit as the top row: 0x80 in the first
// byte is row 1 of column 1, and 0x01 in the last is row 8 of column 9, which shows as a mark.
// Tests click only the first of these dots, so the mark in the written glyph comes from Write.
constexpr GlyphBytes TopLeftGlyph{0x80, 0, 0, 0, 0, 0, 0, 0, 0x01};
constexpr GridPicture TopLeftPicture{
    "#........", ".........", ".........", ".........", ".........", ".........", ".........", "--------B",
};

// How the user leaves the program.
enum class ExitBy { Menu, Closing };

TBuf ImageWith(const GlyphBytes& glyph)
{
    TBuf image{};
    // The second argument is an offset in bytes, not a slot number: the next slot would be 9.
    StoreGlyph(image, 0, glyph);
    return image;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // The file is closed when this helper returns, so the command run next reads all its bytes. A
    // failing ASSERT leaves the helper only; the calling test goes on with the failure recorded.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Bytes(const TBuf& image)
{
    // The length is passed because an image is full of zero bytes, at which a plain C string would
    // end.
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that does not exist reads as empty, which is how the tests state that nothing was
    // saved.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tests here follow one pattern: queue the answers in the order the dialogs will come up, run the
// command, then compare the recorded calls and the state left behind. A command runs to its end
// inside trigger() or exit(), so an answer queued afterwards would come too late for it.
class FileMenu : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    QString inFolder(const QString& name) const { return folder.filePath(name); }

    // Triggers a menu item as the menu does.
    void trigger(const char* item)
    {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    // Closing goes through the window's close event and not through the menu action, so tests that
    // take an ExitBy check that both ways lead to the same questions.
    void exit(ExitBy by)
    {
        if (by == ExitBy::Menu)
            trigger("MEXIT");
        else
            window.close();
    }

    // Draws the top-left dot and writes the glyph: the image then has
    // unsaved changes.
    void writeTopLeftGlyph()
    {
        click(1, 1);
        press("BWRITE");
        // Guards the precondition of the callers: if Write had refused the glyph, the save
        // question they wait for would not come.
        ASSERT_TRUE(window.hasUnsavedChanges());
    }

    // Everything a failed command must leave as it was.
    struct EditorState {
        TBuf image;
        Flags flags;
        int addr;
        QString fileName, title, addrLabel;
        std::string grid;
        friend bool operator==(const EditorState&, const EditorState&) = default;
    };
    EditorState state() const
    {
        // Filled by position, so the order must follow the members of EditorState. Three of them
        // in a row are strings, and swapping those would still compile.
        return {window.fontBuf(),     currentFlags(), window.addr(), window.fileName(),
                window.windowTitle(), text("Laddr"),  grid()};
    }

public:
    QTemporaryDir folder;
};

// ---- Load ----

TEST_F(FileMenu, LoadCancelledWithNoUnsavedWorkAsksNothingAndShowsSlot0)
{
    // Moves off slot 0 first, so that address 0 below can only come from Load. The slot is shown
    // although no file was chosen.
    press("BNEXT");
    press("BNEXT");
    dialogs.answerOpen(std::nullopt);
    trigger("MLOAD");

    EXPECT_EQ(dialogs.calls(), Calls{OpenDialog});
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("NoName")));
}

TEST_F(FileMenu, LoadOfAFontFileShowsItsSlot0AndItsName)
{
    TBuf image = ImageWith(TopLeftGlyph);
    image[255] = 0xA5; // beyond the last slot, still part of the image
    WriteBytes(inFolder(QStringLiteral("font.bin")), Bytes(image));
    press("BNEXT");
    click(2, 2); // unwritten edits: the write prompt, answered No
    dialogs.answerYesNo(false);
    dialogs.answerOpen(inFolder(QStringLiteral("font.bin")));
    trigger("MLOAD");

    EXPECT_EQ(dialogs.calls(), (Calls{WritePrompt, OpenDialog}));
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(window.fileName(), QStringLiteral("font.bin"));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("font.bin")));
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(grid(), JoinRows(TopLeftPicture));
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(currentFlags(), (Flags{false, false, false, false}));

    dialogs.clearCalls();
    trigger("MEXIT");
    // The end of the program is recorded as a call and not carried out, so the test lives on to
    // compare it. That it is the only call shows that a freshly loaded image counts as having no
    // unsaved changes.
    EXPECT_EQ(dialogs.calls(), Calls{EndProgramCall(0)});
}

TEST_F(FileMenu, FileNameIsTheTextAfterTheLastSlashOrBackslash)
{
    // To a Unix file system the backslash is an ordinary character, so this is a single file in
    // the folder and not one in a subfolder. The title still drops everything up to the backslash.
    const QString path = inFolder(QStringLiteral("a\\b.bin"));
    WriteBytes(path, QByteArray(256, '\0'));
    dialogs.answerOpen(path);
    trigger("MLOAD");
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("b.bin")));
}

TEST_F(FileMenu, TitleShowsTheFileNameAsItIs)
{
    // Qt takes a single [*] in a window title as the place for its modified marker and shows a
    // doubled one as literal text. The second name has a pair and a single one, so both readings
    // would spoil it if the name were passed on unchanged.
    for (const QString& name : {QStringLiteral("font[*].bin"), QStringLiteral("[*][*]x[*]")}) {
        WriteBytes(inFolder(name), QByteArray(256, '\0'));
        dialogs.answerOpen(inFolder(name));
        trigger("MLOAD");
        EXPECT_EQ(ShownTitle(window), Title(name));
    }
}

// What a terminal or the window manager would act on is shown escaped: a
// title from a file name cannot retitle, break or reorder anything.
TEST_F(FileMenu, TitleShowsControlAndFormatCharactersEscaped)
{
    const std::pair<QString, QString> names[] = {
        {QString::fromUtf8("a\x1b]0;X\x07.bin"), QStringLiteral("a\\x1B]0;X\\x07.bin")},
        {QString::fromUtf8("two\nlines.bin"), QStringLiteral("two\\x0Alines.bin")},
        {QString::fromUtf8("a\u202Eb.bin"), QStringLiteral("a\\u202Eb.bin")},
    };
    for (const auto& [name, shown] : names) {
        WriteBytes(inFolder(name), QByteArray(256, '\0'));
        dialogs.answerOpen(inFolder(name));
        trigger("MLOAD");
        EXPECT_EQ(ShownTitle(window), Title(shown));
    }
}

// A name from the command line reaches the file system byte for byte, even
// where it is no UTF-8 and a file exists under the name a conversion to
// text and back would give.
TEST_F(FileMenu, AFileNamedAtStartIsOpenedByItsOwnBytes)
{
    const std::string folderPath = folder.path().toStdString();
    const std::string name = "bad\xffname.bin";
    const TBuf image = ImageWith(TopLeftGlyph);
    // EF BF BD is the UTF-8 form of U+FFFD, the character a decoder puts in place of the invalid
    // byte FF. Its content of 0x55 bytes would show up in fontBuf() if this file were opened
    // instead.
    WriteBytes(QFile::decodeName(QByteArray::fromStdString(folderPath + "/bad\xef\xbf\xbdname.bin")),
               QByteArray(256, '\x55'));
    {
        // A standard stream takes the path as raw bytes, which a QString could not carry. The
        // inner block closes the file before the editor reads it.
        std::ofstream file(folderPath + '/' + name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    window.loadAtStart(folderPath + '/' + name);
    EXPECT_EQ(window.fontBuf(), image);
    EXPECT_EQ(ShownTitle(window), Title(QStringLiteral("bad\\xFFname.bin")));
}

// The save question inside Load, after a written glyph.
struct LoadAfterWriteCase {
    const char* name;
    // googletest prints the parameter through this function, so a failure names the case instead
    // of dumping the bytes of the struct.
    friend void PrintTo(const LoadAfterWriteCase& c, std::ostream* out) { *out << c.name; }
    bool yes;
};

class LoadAfterWrite : public FileMenu, public testing::WithParamInterface<LoadAfterWriteCase> {};

TEST_P(LoadAfterWrite, AsksConfirmationAndLaterExitAsksNothing)
{
    const LoadAfterWriteCase& c = GetParam();
    writeTopLeftGlyph();
    const QString saved = inFolder(QStringLiteral("saved.bin"));
    dialogs.answerYesNo(c.yes);
    if (c.yes)
        dialogs.answerSave(saved);
    // Cancelling here keeps the image in memory, so that the checks below see what the save
    // question alone has done.
    dialogs.answerOpen(std::nullopt);
    trigger("MLOAD");

    EXPECT_EQ(dialogs.calls(),
              c.yes ? (Calls{SavePromptFromLoad, SaveDialog(QStringLiteral("NoName")), OpenDialog})
                    : (Calls{SavePromptFromLoad, OpenDialog}));
    EXPECT_EQ(ReadBytes(saved), c.yes ? Bytes(ImageWith(TopLeftGlyph)) : QByteArray());
    EXPECT_EQ(window.fontBuf(), ImageWith(TopLeftGlyph)); // the open dialog was cancelled
    // The flags are the same for both answers: No in Load gives the changes up for good, which is
    // why the exit below asks nothing. No in Exit, by contrast, leaves BufModified set.
    EXPECT_EQ(currentFlags(), (Flags{false, true, false, true}));
    EXPECT_EQ(window.windowTitle(), Title(c.yes ? QStringLiteral("saved.bin") : QStringLiteral("NoName")));

    dialogs.clearCalls();
    trigger("MEXIT");
    EXPECT_EQ(dialogs.calls(), Calls{EndProgramCall(0)});
}

INSTANTIATE_TEST_SUITE_P(Answers, LoadAfterWrite,
                         testing::Values(LoadAfterWriteCase{"No", false}, LoadAfterWriteCase{"YesAndSaved", true}),
                         CaseName());

// ---- Save ----

struct SaveWithEditsCase {
    const char* name;
    friend void PrintTo(const SaveWithEditsCase& c, std::ostream* out) { *out << c.name; }
    bool writeAnswer;
};

class SaveWithUnwrittenEdits : public FileMenu, public testing::WithParamInterface<SaveWithEditsCase> {};

TEST_P(SaveWithUnwrittenEdits, AsksToWriteFirstThenShowsSlot0FromTheImage)
{
    // Editing away from slot 0 separates two effects: the answer decides what is stored at offset
    // 9, while the grid ends up showing the empty slot 0 in either case.
    press("BNEXT"); // slot at offset 9
    click(1, 1);
    const QString path = inFolder(QStringLiteral("edits.bin"));
    dialogs.answerYesNo(GetParam().writeAnswer);
    dialogs.answerSave(path);
    trigger("MSAVE");

    EXPECT_EQ(dialogs.calls(), (Calls{WritePrompt, SaveDialog(QStringLiteral("NoName"))}));
    TBuf expected{};
    if (GetParam().writeAnswer)
        StoreGlyph(expected, 9, TopLeftGlyph);
    EXPECT_EQ(window.fontBuf(), expected);
    EXPECT_EQ(ReadBytes(path), Bytes(expected));
    EXPECT_EQ(window.addr(), 0);
    EXPECT_EQ(grid(), JoinRows(EmptyGrid));
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00"));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("edits.bin")));
    // CharWritten is set even after the answer No. BufSaved stays off after the Save item, whereas
    // a save made from the question in Load or Exit turns it on.
    EXPECT_EQ(currentFlags(), (Flags{false, true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveWithUnwrittenEdits,
                         testing::Values(SaveWithEditsCase{"WriteNo", false}, SaveWithEditsCase{"WriteYes", true}),
                         CaseName());

TEST_F(FileMenu, SaveUnderTheProposedNameNamesTheTitleAndTheNextProposal)
{
    writeTopLeftGlyph();
    // What the save dialog gives back when its proposal "NoName" is accepted.
    const QString path = inFolder(QStringLiteral("NoName.bin"));
    dialogs.answerSave(path);
    trigger("MSAVE");
    EXPECT_EQ(ReadBytes(path), Bytes(ImageWith(TopLeftGlyph)));
    EXPECT_EQ(window.windowTitle(), Title(QStringLiteral("NoName.bin")));

    dialogs.answerSave(std::nullopt);
    trigger("MSAVE");
    // The calls were not cleared in between, so the list holds both dialogs: the second proposes
    // the name, extension included, that the first one gave back.
    EXPECT_EQ(dialogs.calls(), (Calls{SaveDialog(QStringLiteral("NoName")), SaveDialog(QStringLiteral("NoName.bin"))}));
}

TEST_F(FileMenu, SaveCancelledChangesNothing)
{
    writeTopLeftGlyph();
    // Leaves slot 0, which a successful save would go back to, so that a cancelled save doing the
    // same would show up in the comparison.
    press("BNEXT");
    const EditorState before = state();
    dialogs.answerSave(std::nullopt);
    trigger("MSAVE");
    EXPECT_EQ(dialogs.calls(), Calls{SaveDialog(QStringLiteral("NoName"))});
    EXPECT_TRUE(state() == before);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// ---- Exit and closing ----

struct ExitCase {
    const char* name;
    friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
    ExitBy by;
    bool yes;
    // Has a meaning only together with yes; after the answer No there is no save dialog to cancel.
    bool saveDialogCancelled;
};

class ExitWithUnsavedChanges : public FileMenu, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWithUnsavedChanges, AsksWarningAndEndsWithStatus0UnlessTheSaveWasCancelled)
{
    const ExitCase& c = GetParam();
    writeTopLeftGlyph();
    const QString path = inFolder(QStringLiteral("out.bin"));
    dialogs.answerYesNo(c.yes);
    if (c.yes)
        dialogs.answerSave(c.saveDialogCancelled ? std::nullopt : std::optional<QString>(path));
    exit(c.by);

    // Built up from the case: MenuYesSaved expects the question, the save dialog and the end of
    // the program, MenuYesSaveCancelled stops after the dialog, and MenuNo goes from the question
    // straight to the end.
    Calls expected{SavePromptFromExit};
    if (c.yes)
        expected.push_back(SaveDialog(QStringLiteral("NoName")));
    if (!c.saveDialogCancelled)
        expected.push_back(EndProgramCall(0));
    EXPECT_EQ(dialogs.calls(), expected);
    EXPECT_EQ(ReadBytes(path), c.yes && !c.saveDialogCancelled ? Bytes(ImageWith(TopLeftGlyph)) : QByteArray());
    if (c.yes && !c.saveDialogCancelled) {
        EXPECT_EQ(currentFlags(), (Flags{false, true, false, true}));
    } else {
        // No discards without asking again; a cancelled save keeps the changes.
        EXPECT_EQ(currentFlags(), (Flags{false, true, true, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitWithUnsavedChanges,
                         testing::Values(ExitCase{"MenuNo", ExitBy::Menu, false, false},
                                         ExitCase{"MenuYesSaved", ExitBy::Menu, true, false},
                                         ExitCase{"MenuYesSaveCancelled", ExitBy::Menu, true, true},
                                         ExitCase{"ClosingNo", ExitBy::Closing, false, false},
                                         ExitCase{"ClosingYesSaveCancelled", ExitBy::Closing, true, true}),
                         CaseName());

TEST_F(FileMenu, ClosingTheWindowLeavesItToExit)
{
    window.close();
    EXPECT_EQ(dialogs.calls(), Calls{EndProgramCall(0)});
    // The program ends through EndProgram; the window itself does not close
    // on its own, so a stopped exit leaves it open.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FileMenu, LoadStopsWhenTheSaveDialogOfItsQuestionIsCancelled)
{
    writeTopLeftGlyph();
    press("BNEXT");
    dialogs.answerYesNo(true);
    dialogs.answerSave(std::nullopt);
    trigger("MLOAD");

    EXPECT_EQ(dialogs.calls(), (Calls{SavePromptFromLoad, SaveDialog(QStringLiteral("NoName"))}));
    EXPECT_EQ(window.addr(), 9); // Load stopped before showing slot 0
    // CharWritten is off because BNEXT has moved on from the written glyph; BufModified is what
    // survives the stopped Load.
    EXPECT_EQ(currentFlags(), (Flags{false, false, true, false}));

    // The changes are still unsaved, so Exit asks again.
    dialogs.clearCalls();
    dialogs.answerYesNo(false);
    trigger("MEXIT");
    EXPECT_EQ(dialogs.calls(), (Calls{SavePromptFromExit, EndProgramCall(0)}));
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
    press("BNEXT");
    // Columns 4 and 5 of row 3 are neighbours, which the spacing rule forbids. The answer Yes to
    // the write prompt therefore leads to a refusal, and the command must end before it opens a
    // file dialog.
    click(3, 4);
    click(3, 5);
    const std::string before = grid();
    dialogs.answerYesNo(true);
    trigger(GetParam().item);

    EXPECT_EQ(dialogs.calls(), Calls{WritePrompt});
    EXPECT_EQ(window.addr(), 9);
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(text("LERROR"), SpacingErrorText);
    EXPECT_EQ(currentFlags(), (Flags{true, false, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedWrite,
                         testing::Values(RefusedWriteCase{"Load", "MLOAD"}, RefusedWriteCase{"Save", "MSAVE"},
                                         RefusedWriteCase{"Exit", "MEXIT"}),
                         CaseName());

// A command that stops after No to the write prompt (its save dialog
// cancelled, or its save failing) leaves the edits on the screen, and the
// flags as they were before it started: moving on asks about the edits
// again instead of losing them.
struct StoppedCase {
    const char* name;
    friend void PrintTo(const StoppedCase& c, std::ostream* out) { *out << c.name; }
    const char* item;
    bool savePrompt; // the command asks "Save?" first, answered Yes
    bool failing; // the save fails instead of being cancelled
};

class StoppedCommand : public FileMenu, public testing::WithParamInterface<StoppedCase> {};

TEST_P(StoppedCommand, LeavesTheFlagsAsTheyWere)
{
    const StoppedCase& c = GetParam();
    writeTopLeftGlyph();
    click(3, 5);
    const std::string edited = grid();
    const Flags before = currentFlags();
    // Both kinds of pending work exist at once: a written glyph not saved and a new edit not
    // written. The click after BWRITE has already turned CharWritten off again.
    ASSERT_EQ(before, (Flags{true, false, true, false}));
    dialogs.answerYesNo(false); // the write prompt
    if (c.savePrompt)
        dialogs.answerYesNo(true);
    // The folder "missing" is never created, so a file inside it cannot be made and the save
    // fails.
    dialogs.answerSave(c.failing ? std::optional(inFolder(QStringLiteral("missing/font.bin"))) : std::nullopt);
    if (c.failing)
        dialogs.answerError(Dialogs::ErrorChoice::Ok);
    trigger(c.item);

    // Only the first and last calls are compared, because Load and Exit ask the save question in
    // between and Save does not.
    EXPECT_EQ(dialogs.calls().front(), WritePrompt);
    EXPECT_EQ(dialogs.calls().back().kind, c.failing ? Kind::Error : Kind::Save);
    EXPECT_EQ(grid(), edited);
    EXPECT_EQ(currentFlags(), before);
    EXPECT_EQ(text("Laddr"), QStringLiteral("$00 *"));

    dialogs.clearCalls();
    dialogs.answerYesNo(false);
    press("BNEXT");
    EXPECT_EQ(dialogs.calls(), Calls{WritePrompt});
}

INSTANTIATE_TEST_SUITE_P(Commands, StoppedCommand,
                         testing::Values(StoppedCase{"Load", "MLOAD", true, false},
                                         StoppedCase{"Save", "MSAVE", false, false},
                                         StoppedCase{"Exit", "MEXIT", true, false},
                                         StoppedCase{"SaveFailing", "MSAVE", false, true},
                                         StoppedCase{"ExitWithItsSaveFailing", "MEXIT", true, true}),
                         CaseName());

// ---- Input/output failures ----

struct LoadFailureCase {
    const char* name;
    friend void PrintTo(const LoadFailureCase& c, std::ostream* out) { *out << c.name; }
    // An empty optional and a size of 0 are different cases: the test below asks whether a size is
    // there, so 0 still creates a file, with nothing in it.
    std::optional<qsizetype> fileSize; // nothing: no such file
    const char* message;
};

class LoadFailure : public FileMenu, public testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailure, ShowsTheErrorAndChangesNothing)
{
    const TBuf image = ImageWith(TopLeftGlyph);
    WriteBytes(inFolder(QStringLiteral("font.bin")), Bytes(image));
    dialogs.answerOpen(inFolder(QStringLiteral("font.bin")));
    trigger("MLOAD");
    // Starts from a loaded image with slot 9 on show. A cancelled open dialog goes back to slot 0,
    // but a failing read must leave even the address alone. The 0x55 filling would reveal a partly
    // read file in the image.
    press("BNEXT");
    dialogs.clearCalls();
    const EditorState before = state();

    const QString path = inFolder(QStringLiteral("short.bin"));
    if (GetParam().fileSize)
        WriteBytes(path, QByteArray(*GetParam().fileSize, '\x55'));
    dialogs.answerOpen(path);
    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    trigger("MLOAD");

    EXPECT_EQ(dialogs.calls(), (Calls{OpenDialog, ErrorDialog(QString::fromLatin1(GetParam().message))}));
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(window.fontBuf(), image);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure,
                         testing::Values(LoadFailureCase{"OneByteShort", 255, "Read past end of file."},
                                         LoadFailureCase{"Empty", 0, "Read past end of file."},
                                         LoadFailureCase{"Missing", std::nullopt, "File not found."}),
                         CaseName());

TEST_F(FileMenu, AbortInTheErrorDialogEndsTheProgramWithAFailureStatus)
{
    WriteBytes(inFolder(QStringLiteral("short.bin")), QByteArray(255, '\0'));
    dialogs.answerOpen(inFolder(QStringLiteral("short.bin")));
    dialogs.answerError(Dialogs::ErrorChoice::Abort);
    trigger("MLOAD");
    // Abort takes the same path to the end of the program as Exit, but with another status; after
    // Ok the editor just carries on.
    EXPECT_EQ(
        dialogs.calls(),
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
    QString unwritablePath()
    {
        if (GetParam().needsPermissions) {
            // Root may write anywhere its permission bits forbid, but not
            // create files in the kernel's own sysfs folder.
            if (::geteuid() == 0)
                return QStringLiteral("/sys/NoName.bin");
            const QString locked = inFolder(QStringLiteral("locked"));
            QDir().mkdir(locked);
            // Read and execute let the owner enter and list the folder but not create a file in
            // it. A test that comes here twice finds the folder already made; mkdir then fails,
            // and its result is not needed.
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
            return locked + QStringLiteral("/NoName.bin");
        }
        // A path that runs through a file.
        WriteBytes(inFolder(QStringLiteral("plain")), "x");
        // The system reports this differently from a missing permission, since a part of the path
        // is not a folder, yet the user is to see the same message for both.
        return inFolder(QStringLiteral("plain/NoName.bin"));
    }

    void TearDown() override
    {
        // Gives the owner write access back before the temporary folder is removed along with the
        // fixture. In the cases that never made this folder the call fails without effect.
        QFile::setPermissions(inFolder(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FileMenu::TearDown();
    }
};

TEST_P(SaveFailure, ShowsAccessDeniedAndKeepsTheStateAsBefore)
{
    writeTopLeftGlyph();
    // A save that succeeds shows slot 0, so standing on another slot makes the comparison notice a
    // view changed before the write had failed.
    press("BNEXT");
    const EditorState before = state();
    dialogs.answerSave(unwritablePath());
    dialogs.answerError(Dialogs::ErrorChoice::Ok);
    trigger("MSAVE");

    EXPECT_EQ(dialogs.calls(),
              (Calls{SaveDialog(QStringLiteral("NoName")), ErrorDialog(QStringLiteral("Access denied."))}));
    EXPECT_TRUE(state() == before);
}

TEST_P(SaveFailure, InsideExitKeepsTheProgramRunning)
{
    // Both ways run in the same window, so the second round also shows that a failed save leaves
    // the editor able to ask again. It still proposes "NoName": the name of a file that could not
    // be written is not taken over.
    for (const ExitBy by : {ExitBy::Menu, ExitBy::Closing}) {
        // The second round clicks a dot of a glyph written before. What the glyph then looks like
        // does not matter here, only that writing it leaves an unsaved change.
        writeTopLeftGlyph();
        dialogs.clearCalls();
        dialogs.answerYesNo(true);
        dialogs.answerSave(unwritablePath());
        dialogs.answerError(Dialogs::ErrorChoice::Ok);
        exit(by);

        EXPECT_EQ(dialogs.calls(),
                  (Calls{SavePromptFromExit, SaveDialog(QStringLiteral("NoName")),
                         ErrorDialog(QStringLiteral("Access denied."))}));
        EXPECT_TRUE(window.hasUnsavedChanges());
        EXPECT_TRUE(window.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SaveFailure,
                         testing::Values(UnwritableCase{"PathThroughAFile", false},
                                         UnwritableCase{"FolderWithoutWritePermission", true}),
                         CaseName());

} // namespace
} // namespace rm4::test
