// The user's actions in a random session, how the model takes each of them,
// what the coverage counts, and how a session picks its actions: at random,
// and by plans that reach every state the editor can be in.
#pragma once

#include "tests/model/EditorModel.h"

#include <Qt>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace rm4::model {

// Exit is File, Exit; Close is closing the window by the window manager.
// Edit is an item of the Edit menu. Jump is a double-click (or Enter) on a
// slot of the all-glyphs window, opened first when it is not; Views opens
// both windows of the View menu, and may then compare the image with files
// in the all-glyphs window or end the comparison. Keys is Tab into the grid
// and keys there.
enum class Kind {
    Click,
    Drag,
    Write,
    Clear,
    Next,
    Prev,
    Dump,
    DumpDoubleClick,
    Load,
    Save,
    Exit,
    Close,
    Edit,
    Jump,
    Views,
    Keys,
    Count
};
inline constexpr auto KindCount = static_cast<std::size_t>(Kind::Count);

struct Action {
    Kind kind = Kind::Write;
    int dot = 1; // Click, Drag: the dot pressed on
    int dropDot = 1; // Drag: the dot released over
    int slot = 0; // Jump: the slot asked for
    int fx = 500; // where in the target, in thousandths of its width and height
    int fy = 500;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers keys;
    bool keyboard = false; // a button pressed with the space bar instead of the mouse
    bool shortcut = false; // Next, Previous, Write: by their keys, Page Down, Page Up, Ctrl+Return
    std::string gridKeys; // Keys: L, R, U and D the arrows, a space the space bar
    bool yes = false; // the answer to Clear's question or to the write prompt of Next, Previous and Jump
    FileAnswers file; // the answers to the questions and dialogs of Load, Save, Exit and Close
    EditItem edit = EditItem::Undo; // Edit: the item
    enum class Comparison { None, Files, Clear };
    Comparison compare = Comparison::None; // Views: what is done in the all-glyphs window
    std::vector<int> compareSpots; // Views: the files compared with; none cancels the dialog
};

inline constexpr std::size_t EditItemCount = 11;
extern const std::array<const char*, EditItemCount> EditItemNames;

std::string Describe(const Action& a);
// A numbered list, a few actions to a line.
std::string DescribeAll(const std::vector<Action>& actions);

// The documented behaviour of one action.
void ApplyToModel(EditorModel& m, const Action& a);
// The same, and when the program ended, the program started again.
void Advance(EditorModel& m, const Action& a);

// ---- Coverage: every kind of action in every state the editor can be in ----

// What the coverage counts: the actions, with the answers to their
// questions and the disabled dots told apart. Next and Previous ask only
// when there are unwritten edits; without them the answer is never used.
enum CoverageKind {
    CkClick,
    CkClickDisabled,
    CkDrag,
    CkWrite,
    CkClearYes,
    CkClearNo,
    CkNext,
    CkNextYes,
    CkNextNo,
    CkPrev,
    CkPrevYes,
    CkPrevNo,
    CkDump,
    CkDumpDoubleClick,
    CkLoad, // by how it ends: a file loaded, the dialog cancelled, a failure answered OK or Abort
    CkLoadCancelled,
    CkLoadFailedOk,
    CkLoadFailedAbort,
    CkSave,
    CkSaveCancelled,
    CkSaveFailedOk,
    CkSaveFailedAbort,
    CkExit, // by the answer to its first question, when it asks one
    CkExitYes,
    CkExitNo,
    CkClose,
    CkCloseYes,
    CkCloseNo,
    CkUndo, // the Edit menu's items, whether they can act or not
    CkRedo,
    CkCopy,
    CkPaste,
    CkTransform,
    CkJump,
    CkJumpYes,
    CkJumpNo,
    CkViews,
    CkKeys,
    CkCount
};
extern const std::array<const char*, CkCount> CoverageNames;

// The coverage kind of a, taken in the state m; nothing for a file command
// that its own prompts stopped.
std::optional<CoverageKind> CoverageOf(const Action& a, const EditorModel& m);
// The less common ways the action goes in m: each failure of a file and
// each file command stopped by its prompts.
std::vector<std::string> NotesOf(const Action& a, const EditorModel& m);

// The state an action starts from: unwritten edits, unsaved changes, an
// error shown, and the slot at the first, a middle or the last place.
struct State {
    bool unwritten = false;
    bool unsaved = false;
    bool error = false;
    int place = 0; // 0 first, 1 middle, 2 last

    static constexpr std::size_t Count = std::size_t{2} * 2 * 2 * 3;
    std::size_t index() const;
    static State fromIndex(std::size_t index);
    friend bool operator==(const State&, const State&) = default;
};
State StateOf(const EditorModel& m);
std::string StateName(const State& s);
// "U.E m": unwritten edits, no unsaved changes, an error, a middle slot.
std::string StateShortName(const State& s);

// Whether the coverage kind can be told apart in s.
bool Applicable(CoverageKind kind, const State& s);

using Coverage = std::array<std::array<long, State::Count>, CkCount>;

// Actions that take the editor from the state start to target, or nothing
// when none were found.
std::optional<std::vector<Action>> Plan(const EditorModel& start, const State& target);

// The actions of one session, all drawn from its seed. A few sessions are
// free: each draws its own weights, some of them zero, so that long runs of
// one kind of action happen. The others are planned: they go through their
// share of the pairs of action and state, reach each state by a plan and
// take the action there, with a few free actions in between, so that every
// action is seen in every state however rare the state; then they go on
// freely.
class Generator {
public:
    explicit Generator(std::uint64_t seed);

    Action next(const EditorModel& m);

private:
    void planNextPair(const EditorModel& m);
    std::optional<Action> actionOf(CoverageKind kind, const EditorModel& m);
    Action draw(const EditorModel& m, Kind kind);
    Kind weighted();
    int pickDot(const EditorModel& m);
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

    std::mt19937_64 rng_;
    std::vector<std::pair<CoverageKind, State>> pairs_;
    std::array<int, KindCount> weights_{};
    bool planned_ = false;
    int uniformPerMille_ = 1000;
    int yesPerMille_ = 500;
    std::size_t nextPair_ = 0;
    std::size_t pairsLeft_ = 0;
    std::vector<Action> queue_;
};

} // namespace rm4::model
