// A small model of the editor window, written from the documented rules of
// the editor and independent of its code: it keeps its own image, slot
// address, flags, dot colours, labels, error line, title and hex dump, knows
// what the files the dialogs may choose hold, and works out by itself which
// questions the window must ask and what it must answer. The random
// sessions drive the real window and this model side by side and compare
// them after every step.
#pragma once

#include "tests/support/ScriptedDialogs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rm4::model {

using test::EndProgramCall;
using test::ScriptedDialogs;

using Image = std::array<std::uint8_t, 256>;

inline constexpr int DotCount = 72;
inline constexpr int SlotSize = 9;
inline constexpr int LastAddr = 243;

// Dot colours as the symbols of the grid pictures in the editor tests.
enum Colour : char {
    White = '.',
    Black = '#',
    Blue = 'B',
    Red = 'R',
    Silver = '-',
};

// Dot n (1 to 72) lies in column (n - 1) / 8 + 1 and row (n - 1) % 8 + 1.
constexpr int ColumnOf(int n) { return (n - 1) / 8 + 1; }
constexpr int RowOf(int n) { return (n - 1) % 8 + 1; }
constexpr int DotAt(int row, int column) { return 8 * (column - 1) + row; }
constexpr bool Disabled(int n) { return RowOf(n) == 8 && n != DotCount; }

// The model's own codec and spacing rule.
// Dots (index n - 1) of the slot at addr; the disabled dots are off.
std::array<bool, DotCount> Decode(const Image& image, int addr);
std::array<std::uint8_t, SlotSize> Encode(const std::array<bool, DotCount>& dots);
// The dots that belong to a pair of horizontally adjacent dots both on.
std::array<bool, DotCount> Offending(const std::array<bool, DotCount>& dots);
std::vector<std::string> Dump(const Image& image);

// A path the file dialogs may return, and what the model knows of it.
struct FileSpot {
    std::string path;
    std::string loadError; // the fixed message loading it fails with, whatever it holds
    std::string saveError; // the same for saving to it
    std::optional<std::vector<std::uint8_t>> bytes; // its contents; nothing while it does not exist
    // An Intel HEX file: bytes are then the chip its records give, from
    // address 0, and the file is laid out as the programmer's software
    // writes it (see IntelHexText) or as rm4font does.
    bool intelHex = false;
    bool programmerLayout = false;
};

// How the user answers whatever a file command asks. A spot is an index
// into the model's files; -1 cancels the dialog.
struct FileAnswers {
    bool writeYes = false; // "Character not yet written. Write?"
    bool saveYes = false; // "Font buffer modified but not saved. Save?"
    int saveSpot = -1; // the save dialog
    int openSpot = -1; // the open dialog
    bool abort = false; // the error dialog: Abort rather than OK
};

// The items of the Edit menu that change the grid or the clipboard.
enum class EditItem { Undo, Redo, Copy, Paste, ShiftLeft, ShiftRight, ShiftUp, ShiftDown, MirrorH, MirrorV, Invert };

// One dialog the window is expected to show, with the answer to give it.
struct Expected {
    ScriptedDialogs::Call call;
    bool yes = false;
    std::optional<QString> path;
    Dialogs::ErrorChoice choice = Dialogs::ErrorChoice::Ok;
};

// How the last file command ended.
enum class Outcome {
    Done, // the file was loaded or saved, or the program ended
    Cancelled, // the open or save dialog was cancelled
    Failed, // an input/output error ended it
    // Stopped by its prompts: Yes to the write prompt and Write refused the
    // glyph, or Yes to the save prompt and the save dialog was cancelled.
    WriteRefused,
    SaveCancelled,
};

class EditorModel {
public:
    explicit EditorModel(std::vector<FileSpot> files = {});

    // The program started again: everything as at start but the files.
    void restart();

    // The actions; each records the dialogs it expects in expected().
    void click(int dot);
    // A press on dot, moves along its row to the column of dropDot and
    // along that column to dropDot, and the release there.
    void drag(int dot, int dropDot);
    // Keys to the grid once Tab reached it: L, R, U and D the arrows, a
    // space the space bar.
    void gridKeys(const std::string& keys);
    bool write();
    void clear(bool yes);
    void next(bool writeYes) { move(SlotSize, writeYes); }
    void prev(bool writeYes) { move(-SlotSize, writeYes); }
    // The all-glyphs window asks for the slot at target as Next moves.
    void jump(int target, bool writeYes) { move(target - addr, writeYes); }
    void hexDump();
    void dumpDoubleClick();
    void load(const FileAnswers& a);
    void save(const FileAnswers& a);
    void exit(const FileAnswers& a); // File, Exit and closing the window alike
    void edit(EditItem item);
    // The all-glyphs window compares the image with the files at the spots
    // (none: the dialog was cancelled), or ends the comparison.
    void compare(const std::vector<int>& spots, bool abort);
    void clearComparison() { compared.clear(); }

    bool canUndo() const { return !undoSteps_.empty(); }
    bool canRedo() const { return !redoSteps_.empty(); }

    bool unwrittenEdits() const { return charModified && !charWritten; }
    bool unsavedChanges() const { return bufModified && !bufSaved; }

    std::vector<Expected>& expected() { return expected_; }
    const std::vector<Expected>& expected() const { return expected_; }
    const std::vector<FileSpot>& files() const { return files_; }

    // The state, compared with the window's after every step.
    Image image{};
    int addr = 0;
    bool charModified = false;
    bool charWritten = false;
    bool bufModified = false;
    bool bufSaved = false;
    std::array<char, DotCount> grid{};
    std::array<bool, DotCount> dots{}; // as at the last check
    std::string error;
    std::array<std::string, 4> labels; // address, code, Char[it], Char[us]
    std::string fileName = "NoName";
    // The file held besides the image: the bytes of the chip after it, and
    // whether it is a record file in the programmer's layout. A save
    // writes them all back, with the image at the start.
    std::vector<std::uint8_t> tail;
    bool programmerLayout = false;
    std::string title;
    std::size_t memoLines = 0;
    Image dumped{}; // the image as the last Hexdump showed it
    // The dot the grid's keyboard focus is on, or goes to.
    int focusDot = 1;
    // The glyph last copied: the system's clipboard outlives the program.
    std::optional<std::array<bool, DotCount>> clipboard;

    // The files the all-glyphs window compares the image with: their paths
    // and the images read from them, in the order first chosen.
    std::vector<std::pair<std::string, Image>> compared;
    // What the read dialog expected in the last action chooses.
    std::vector<QString> chosenToRead;

    // Set when the program ended, with its exit status.
    std::optional<int> ended;
    Outcome outcome = Outcome::Done;
    // Each input/output failure of the last action: "Load: Access denied".
    std::vector<std::string> failures;

private:
    template <typename Command>
    void guarded(const FileAnswers& a, const char* name, Command command);
    bool ask(const char* title, const char* text, bool answer);
    bool askWrite(bool answer);
    class FlagsKept;
    bool dealWithUnwrittenEdits(bool writeYes, std::optional<FlagsKept>& kept);
    enum class SaveAnswer { NothingToSave, Saved, Discarded, Cancelled };
    SaveAnswer AskSaveImage(const char* title, const FileAnswers& a);
    bool saveImage(const FileAnswers& a);
    void move(int step, bool writeYes);
    bool CheckErrors();
    void DispChar();
    void DispData();
    void RefreshView();
    void showTitle();
    void end(int status);
    // The dots shown as on, red ones included.
    std::array<bool, DotCount> onDots() const;
    // One step of the history: the grid before an edit.
    void record();
    // The grid edit that shows on: the flags as for a click, then the check.
    void showEdited(const std::array<bool, DotCount>& on);

    std::vector<FileSpot> files_;
    std::vector<Expected> expected_;
    // The glyph as the slot was shown or last written, and the flags then:
    // Undo and Redo back to it take the flags back too.
    std::array<bool, DotCount> uneditedDots_{};
    bool uneditedModified_ = false;
    bool uneditedWritten_ = false;
    // How many times the grid was shown anew from the image.
    int gridShown_ = 0;
    // The slot's history; the window keeps 1000 steps.
    std::vector<std::array<bool, DotCount>> undoSteps_;
    std::vector<std::array<bool, DotCount>> redoSteps_;
};

} // namespace rm4::model
