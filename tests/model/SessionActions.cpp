/*
 * Turns editor actions into text, into changes of an EditorModel and into coverage kinds, and
 * produces the stream of actions a random session takes. Generator::next hands out one action at a
 * time, either drawn by weight or taken from a queue that planNextPair fills with a path from Plan
 * plus the action wanted at its end. Plan and planNextPair work on copies of the model and step
 * them with Advance, so a queued path holds good only if the caller applies each returned action
 * to its own model before asking for the next. Coverage is judged from the state before the
 * action, and for Load and Save by running the action on a copy. Every random choice comes from
 * the one generator seeded in the constructor, so the order and number of draws decide what a seed
 * replays.
 */
#include "tests/model/SessionActions.h"

#include "tests/model/SessionFiles.h"

#include <algorithm>

namespace rm4::model {

// Describe indexes this table with the numeric value of an EditItem, so the order here has to
// follow that enumeration.
const std::array<const char*, EditItemCount> EditItemNames{
    "Undo",     "Redo",       "Copy glyph",           "Paste glyph",          "Shift left", "Shift right",
    "Shift up", "Shift down", "Mirror left to right", "Mirror top to bottom", "Invert",
};

std::string Describe(const Action& a)
{
    auto button = [&] {
        std::string text = a.button == Qt::LeftButton ? "L" : a.button == Qt::MiddleButton ? "M" : "R";
        if (a.keys & Qt::ShiftModifier)
            text += "+Shift";
        if (a.keys & Qt::ControlModifier)
            text += "+Ctrl";
        if (a.keys & Qt::AltModifier)
            text += "+Alt";
        return text;
    };
    // The shortcut flag wins over the keyboard flag, but only for Next, Previous and Write. draw
    // sets both flags whatever the kind, so for Clear, Hexdump or a jump a set shortcut flag is
    // passed over and only "(key)" can appear.
    auto pressed = [&](const std::string& name) {
        return name
            + (a.shortcut && (a.kind == Kind::Next || a.kind == Kind::Prev || a.kind == Kind::Write) ? " (shortcut)"
                   : a.keyboard                                                                      ? " (key)"
                                                                                                     : "");
    };
    // open is true for Load alone, which also shows the spot it opens. The save answer is left out
    // for Save, while Load, Exit and Close show it.
    auto answers = [&](bool open) {
        const FileAnswers& f = a.file;
        std::string text = std::string(" (write ") + (f.writeYes ? "Yes" : "No");
        if (open || a.kind != Kind::Save)
            text += std::string(", save ") + (f.saveYes ? "Yes" : "No");
        text += std::string(", save to ") + SpotName(f.saveSpot);
        if (open)
            text += std::string(", open ") + SpotName(f.openSpot);
        return text + (f.abort ? ", Abort)" : ", OK)");
    };
    // The answer is printed whether or not the question comes up: Next without unwritten edits
    // still reads "Next, No".
    const std::string answer = a.yes ? ", Yes" : ", No";
    switch (a.kind) {
    case Kind::Click: return "click " + std::to_string(a.dot) + ' ' + button();
    case Kind::Drag: return "drag " + std::to_string(a.dot) + "->" + std::to_string(a.dropDot) + ' ' + button();
    case Kind::Write: return pressed("Write");
    case Kind::Clear: return pressed("Clear") + answer;
    case Kind::Next: return pressed("Next") + answer;
    case Kind::Prev: return pressed("Previous") + answer;
    case Kind::Dump: return pressed("Hexdump");
    case Kind::DumpDoubleClick: return "double-click dump";
    case Kind::Load: return "Load" + answers(true);
    case Kind::Save: return "Save" + answers(false);
    case Kind::Exit: return "Exit" + answers(false);
    case Kind::Close: return "close window" + answers(false);
    case Kind::Edit: return std::string("Edit ") + EditItemNames[static_cast<std::size_t>(a.edit)];
    case Kind::Jump: return pressed("jump to slot " + std::to_string(a.slot)) + answer;
    case Kind::Views: {
        std::string text = "open all glyphs and print preview";
        if (a.compare == Action::Comparison::Clear)
            text += ", clear comparison";
        if (a.compare == Action::Comparison::Files) {
            text += ", compare with";
            for (int spot : a.compareSpots)
                text += std::string(" ") + SpotName(spot);
            if (a.compareSpots.empty())
                text += " cancel";
            text += a.file.abort ? " (Abort)" : " (OK)";
        }
        return text;
    }
    case Kind::Keys: return "grid keys \"" + a.gridKeys + '"';
    case Kind::Count: break;
    }
    return "?";
}

std::string DescribeAll(const std::vector<Action>& actions)
{
    std::string text;
    // Every sixth action starts a new line that carries its number counted from 1, so i = 6 gives
    // a line starting with "7: ". The others follow after a semicolon, and an empty list gives an
    // empty string.
    for (std::size_t i = 0; i < actions.size(); ++i)
        text += (i % 6 == 0 ? "\n  " + std::to_string(i + 1) + ": " : "; ") + Describe(actions[i]);
    return text;
}

// Leaves a model that has ended as it is, without restarting it. After depends on this, because it
// hands the outcome and the failures of an Exit to its callers.
void ApplyToModel(EditorModel& m, const Action& a)
{
    switch (a.kind) {
    case Kind::Click: m.click(a.dot); break;
    case Kind::Drag: m.drag(a.dot, a.dropDot); break;
    case Kind::Keys: m.gridKeys(a.gridKeys); break;
    case Kind::Write: m.write(); break;
    case Kind::Clear: m.clear(a.yes); break;
    case Kind::Next: m.next(a.yes); break;
    case Kind::Prev: m.prev(a.yes); break;
    case Kind::Dump: m.hexDump(); break;
    case Kind::DumpDoubleClick: m.dumpDoubleClick(); break;
    case Kind::Load: m.load(a.file); break;
    case Kind::Save: m.save(a.file); break;
    case Kind::Exit:
    case Kind::Close: m.exit(a.file); break;
    case Kind::Edit: m.edit(a.edit); break;
    // The action holds a slot number but the model jumps to an address, hence the multiplication:
    // slot 3 becomes 3 * SlotSize.
    case Kind::Jump: m.jump(a.slot * SlotSize, a.yes); break;
    case Kind::Views: // the windows change nothing of the editor
        if (a.compare == Action::Comparison::Files)
            m.compare(a.compareSpots, a.file.abort);
        if (a.compare == Action::Comparison::Clear)
            m.clearComparison();
        break;
    case Kind::Count: break;
    }
}

// Plans are searched and replayed with this rather than with ApplyToModel, so a path can go on
// past an Exit with the restarted program.
void Advance(EditorModel& m, const Action& a)
{
    ApplyToModel(m, a);
    if (m.ended)
        m.restart();
}

// ---- Coverage ----

const std::array<const char*, CkCount> CoverageNames{
    "click",
    "click disabled",
    "drag",
    "Write",
    "Clear Yes",
    "Clear No",
    "Next",
    "Next Yes",
    "Next No",
    "Previous",
    "Previous Yes",
    "Previous No",
    "Hexdump",
    "double-click dump",
    "Load",
    "Load cancelled",
    "Load failing, OK",
    "Load failing, Abort",
    "Save",
    "Save cancelled",
    "Save failing, OK",
    "Save failing, Abort",
    "Exit",
    "Exit Yes",
    "Exit No",
    "close window",
    "close window Yes",
    "close window No",
    "Undo",
    "Redo",
    "Copy glyph",
    "Paste glyph",
    "a transform",
    "jump",
    "jump Yes",
    "jump No",
    "open views",
    "grid keys",
};

namespace {

// How a file command taken in m ends.
EditorModel After(const EditorModel& m, const Action& a)
{
    // The action runs on a copy, so asking how it would end leaves the caller's model alone.
    EditorModel after = m;
    ApplyToModel(after, a);
    return after;
}

// Counts on the order of the enumerators: after first come cancelled, failed with OK and failed
// with Abort. From CkLoad, a failure with abort set gives CkLoad + 3, which is CkLoadFailedAbort.
// An action stopped by a refused write or a cancelled save gets no kind.
std::optional<CoverageKind> ByOutcome(const EditorModel& after, bool abort, CoverageKind first)
{
    switch (after.outcome) {
    case Outcome::Done: return first;
    case Outcome::Cancelled: return static_cast<CoverageKind>(first + 1);
    case Outcome::Failed: return static_cast<CoverageKind>(first + (abort ? 3 : 2));
    case Outcome::WriteRefused:
    case Outcome::SaveCancelled: break;
    }
    return std::nullopt;
}

// Exit and closing, by the answer to the first question they ask.
CoverageKind ByFirstAnswer(const Action& a, const EditorModel& m, CoverageKind first)
{
    // With unwritten edits the write answer decides and the save answer is not looked at, even if
    // there are unsaved changes too. The kinds must stand in the order plain, Yes, No: from
    // CkExit, a Yes gives CkExitYes and a No gives CkExitNo.
    if (!m.unwrittenEdits() && !m.unsavedChanges())
        return first;
    const bool yes = m.unwrittenEdits() ? a.file.writeYes : a.file.saveYes;
    return static_cast<CoverageKind>(first + (yes ? 1 : 2));
}

} // namespace

// m must be the model before the action is applied. Afterwards the unwritten edits that decide
// whether Next, Previous and a jump ask may already be gone.
std::optional<CoverageKind> CoverageOf(const Action& a, const EditorModel& m)
{
    const bool asks = m.unwrittenEdits();
    switch (a.kind) {
    case Kind::Click: return Disabled(a.dot) ? CkClickDisabled : CkClick;
    case Kind::Drag: return CkDrag;
    case Kind::Write: return CkWrite;
    case Kind::Clear: return a.yes ? CkClearYes : CkClearNo;
    case Kind::Next: return !asks ? CkNext : a.yes ? CkNextYes : CkNextNo;
    case Kind::Prev: return !asks ? CkPrev : a.yes ? CkPrevYes : CkPrevNo;
    case Kind::Dump: return CkDump;
    case Kind::DumpDoubleClick: return CkDumpDoubleClick;
    case Kind::Load: return ByOutcome(After(m, a), a.file.abort, CkLoad);
    case Kind::Save: return ByOutcome(After(m, a), a.file.abort, CkSave);
    case Kind::Exit: return ByFirstAnswer(a, m, CkExit);
    case Kind::Close: return ByFirstAnswer(a, m, CkClose);
    case Kind::Edit:
        switch (a.edit) {
        case EditItem::Undo: return CkUndo;
        case EditItem::Redo: return CkRedo;
        case EditItem::Copy: return CkCopy;
        case EditItem::Paste: return CkPaste;
        // The items not named above share one kind, so a session that takes any one of them has
        // covered CkTransform for that state.
        default: return CkTransform;
        }
    case Kind::Jump: return !asks ? CkJump : a.yes ? CkJumpYes : CkJumpNo;
    case Kind::Views: return CkViews;
    case Kind::Keys: return CkKeys;
    case Kind::Count: break;
    }
    return std::nullopt;
}

std::vector<std::string> NotesOf(const Action& a, const EditorModel& m)
{
    if (a.kind != Kind::Load && a.kind != Kind::Save && a.kind != Kind::Exit && a.kind != Kind::Close)
        return {};
    // Like CoverageOf, this needs the model from before the action, since it runs the action
    // itself on a copy. Notes for Close are worded as "Exit".
    const EditorModel after = After(m, a);
    std::vector<std::string> notes = after.failures;
    const std::string name = a.kind == Kind::Load ? "Load" : a.kind == Kind::Save ? "Save" : "Exit";
    if (after.outcome == Outcome::WriteRefused)
        notes.push_back(name + " stopped: Write refused the glyph");
    if (after.outcome == Outcome::SaveCancelled)
        notes.push_back(name + " stopped: save cancelled");
    return notes;
}

// Packs the state into 0 to 23 with weights 12, 6 and 3 for the flags and the place, 0 to 2, as
// the remainder. Unwritten edits, no unsaved changes, an error and a middle slot give 12 + 3 + 1 =
// 16. fromIndex must undo exactly this.
std::size_t State::index() const
{
    return (unwritten ? 12 : 0) + (unsaved ? 6 : 0) + (error ? 3 : 0) + static_cast<std::size_t>(place);
}

State State::fromIndex(std::size_t index)
{
    // Undoes index(): 16 gives 16 / 12 % 2 = 1, 16 / 6 % 2 = 0, 16 / 3 % 2 = 1 and 16 % 3 = 1, the
    // same state again.
    return {index / 12 % 2 != 0, index / 6 % 2 != 0, index / 3 % 2 != 0, static_cast<int>(index % 3)};
}

State StateOf(const EditorModel& m)
{
    // Any address other than 0 and LastAddr counts as a middle slot, so all slots between the ends
    // fall into one place.
    return {m.unwrittenEdits(), m.unsavedChanges(), !m.error.empty(), m.addr == 0 ? 0 : m.addr == LastAddr ? 2 : 1};
}

std::string StateName(const State& s)
{
    static const std::array<const char*, 3> Places{"first slot", "a middle slot", "last slot"};
    std::string text = s.unwritten ? "unwritten edits, " : "no unwritten edits, ";
    text += s.unsaved ? "unsaved changes, " : "no unsaved changes, ";
    text += s.error ? "an error, " : "no error, ";
    return text + Places[static_cast<std::size_t>(s.place)];
}

std::string StateShortName(const State& s)
{
    std::string text;
    text += s.unwritten ? 'U' : '.';
    text += s.unsaved ? 'S' : '.';
    text += s.error ? 'E' : '.';
    text += ' ';
    text += "fml"[s.place];
    return text;
}

// Tells only whether a question would come up in s. A true result does not promise that the action
// can be found: actionOf may still give up on a kind such as a failing save.
bool Applicable(CoverageKind kind, const State& s)
{
    switch (kind) {
    case CkNext:
    case CkPrev:
    case CkJump: return !s.unwritten;
    case CkNextYes:
    case CkNextNo:
    case CkPrevYes:
    case CkPrevNo:
    case CkJumpYes:
    case CkJumpNo: return s.unwritten;
    case CkExit:
    case CkClose: return !s.unwritten && !s.unsaved;
    case CkExitYes:
    case CkExitNo:
    case CkCloseYes:
    case CkCloseNo: return s.unwritten || s.unsaved;
    default: return true;
    }
}

// ---- Plans ----

namespace {

bool IsOn(char colour) { return colour == Black || colour == Blue || colour == Red; }

Action Make(Kind kind, bool yes = false, int dot = 1)
{
    Action a;
    a.kind = kind;
    a.yes = yes;
    // Both dots are set alike, so the drop dot is never left at its default when another dot is
    // asked for.
    a.dot = a.dropDot = dot;
    return a;
}

// A file command answering No to every question.
Action MakeFile(Kind kind, int openSpot = -1, int saveSpot = -1)
{
    Action a = Make(kind);
    a.file.openSpot = openSpot;
    a.file.saveSpot = saveSpot;
    return a;
}

// The bound is inclusive because LastAddr is the address of the last slot, not the end of the
// image. One offending dot in any slot is enough.
bool HasBadSlot(const Image& image)
{
    for (int addr = 0; addr <= LastAddr; addr += SlotSize) {
        const auto offending = Offending(Decode(image, addr));
        if (std::find(offending.begin(), offending.end(), true) != offending.end())
            return true;
    }
    return false;
}

// The few actions a plan is made of: clicks chosen to switch a lone dot on,
// to make or mend an adjacent pair and to switch a dot off, then moving with
// either answer, Write, Clear, loading an image of good glyphs or of random
// bytes, saving, and Exit, after which the program starts again.
std::vector<Action> PlanMoves(const EditorModel& m)
{
    std::vector<Action> moves;
    auto on = [&](int row, int column) {
        // The neighbour tests ask for column 0 and column 10 at the edges. Those must count as off
        // before the grid is read, or the index would point at some other dot or outside the grid.
        return column >= 1 && column <= 9 && IsOn(m.grid[static_cast<std::size_t>(DotAt(row, column) - 1)]);
    };
    // One flag for each sort of click, so that at most four clicks are offered however many dots
    // would do. This keeps the search in Plan narrow.
    bool lone = false, pair = false, mend = false, off = false;
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 9; ++column) {
            const int dot = DotAt(row, column);
            const bool neighbour = on(row, column - 1) || on(row, column + 1);
            bool* wanted = nullptr;
            // A dot that is off makes a pair if a dot beside it in the row is on, and is a lone
            // one otherwise. A dot that is on serves as the mending click if it is red and none
            // was taken yet. Later red dots, like dots of other colours, serve as the click that
            // switches off.
            if (!on(row, column))
                wanted = neighbour ? &pair : &lone;
            else
                wanted = m.grid[static_cast<std::size_t>(dot - 1)] == Red && !mend ? &mend : &off;
            if (!*wanted) {
                moves.push_back(Make(Kind::Click, false, dot));
                *wanted = true;
            }
        }
    }
    // Both answers are offered because with unwritten edits they can lead to different states.
    // Without edits they lead to the same one, which the search then drops as seen.
    for (bool yes : {false, true}) {
        moves.push_back(Make(Kind::Next, yes));
        moves.push_back(Make(Kind::Prev, yes));
    }
    moves.push_back(Make(Kind::Write));
    moves.push_back(Make(Kind::Clear, true));
    moves.push_back(MakeFile(Kind::Load, FontBin));
    moves.push_back(MakeFile(Kind::Load, WildBin));
    moves.push_back(MakeFile(Kind::Save, -1, NoNameBin));
    moves.push_back(MakeFile(Kind::Exit));
    return moves;
}

} // namespace

// First the image and the unsaved changes (a load of random bytes when an
// error without edits is wanted, of good glyphs when no error is, a save
// when the changes must go), then a walk to the target's place answering No,
// then a breadth-first search over the plan's moves.
std::optional<std::vector<Action>> Plan(const EditorModel& start, const State& target)
{
    std::vector<Action> path;
    EditorModel m = start;
    // Keeps m and path in step: m is the state reached after all the actions in path so far.
    auto take = [&](const Action& a) {
        Advance(m, a);
        path.push_back(a);
    };
    // At most one of these steps is taken, the first whose condition holds. Whatever part of the
    // target it does not settle is left to the search below.
    if (target.error && !target.unwritten)
        take(MakeFile(Kind::Load, WildBin));
    else if (!target.error && HasBadSlot(m.image))
        take(MakeFile(Kind::Load, FontBin));
    else if (!target.unsaved && m.unsavedChanges())
        take(MakeFile(Kind::Save, -1, NoNameBin));
    // Has no limit of its own, so it relies on Next and Previous moving the address towards the
    // target even when the answer is No. For a middle slot one step is enough: Next from the first
    // slot, Previous from the last.
    while (StateOf(m).place != target.place) {
        const bool forward = target.place == 2 || (target.place == 1 && m.addr == 0);
        take(Make(forward ? Kind::Next : Kind::Prev));
    }

    // The parent is an index into nodes and not a pointer, because the vector moves its elements
    // when it grows. Node 0 is the start of the search; its parent and via are not used.
    struct Node {
        EditorModel m;
        std::size_t parent;
        Action via;
    };
    // States told apart also by whether the grid has a dot on, from which
    // an adjacent pair can be made with one click.
    auto key = [](const EditorModel& m) {
        // State index 16 gives 32 with an empty grid and 33 with a dot on. The result stays below
        // 2 * State::Count, the size of seen.
        return 2 * StateOf(m).index() + (std::any_of(m.grid.begin(), m.grid.end(), IsOn) ? 1 : 0);
    };
    std::vector<Node> nodes{{m, 0, {}}};
    // Only the first model found for each key is kept, so nodes holds at most 48 entries and the
    // search must end. Models with the same key can still differ in their image or grid, so an
    // empty result means none was found, not that no path exists.
    std::array<bool, 2 * State::Count> seen{};
    seen[key(m)] = true;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Nodes are looked at in the order they were added, so the first match has the fewest
        // moves of those kept. The start is tested too: if it already matches, the path is just
        // the steps taken before the search.
        if (StateOf(nodes[i].m) == target) {
            std::vector<Action> tail;
            // Walks back from the match to node 0, which gives the moves last first; they are
            // therefore appended in reverse.
            for (std::size_t n = i; n != 0; n = nodes[n].parent)
                tail.push_back(nodes[n].via);
            path.insert(path.end(), tail.rbegin(), tail.rend());
            return path;
        }
        // push_back below can move the nodes to new storage, so nodes[i] is looked up again for
        // each move instead of being held by reference. PlanMoves returns its own vector, which is
        // not affected.
        for (const Action& a : PlanMoves(nodes[i].m)) {
            EditorModel next = nodes[i].m;
            Advance(next, a);
            if (!seen[key(next)]) {
                // Has to come before the push_back, which moves next away and leaves nothing to
                // take a key from.
                seen[key(next)] = true;
                nodes.push_back({std::move(next), i, a});
            }
        }
    }
    return std::nullopt;
}

// ---- Random actions ----

namespace {

// What the sessions do, by seed modulo 16: -1 a free session, otherwise the
// place of the states a planned session covers. The last slot gets most:
// every Load, Save or Exit there is followed by a walk of 27 slots back.
constexpr std::array<int, 16> SessionRoles{-1, 2, 0, 2, 1, 2, 2, -1, 2, 0, 2, 1, 2, 2, -1, 2};
// How many pairs a planned session covers, by place: about 250 steps' worth.
constexpr std::array<std::size_t, 3> PairsPerSession{50, 45, 11};

} // namespace

Generator::Generator(std::uint64_t seed)
    : rng_(seed)
{
    // A seed's role depends on seed modulo 16 only: seeds 3 and 19 both get place 2.
    const int role = SessionRoles[seed % SessionRoles.size()];
    planned_ = role >= 0;
    if (planned_) {
        // The pairs of the session's place, and in each state the actions
        // that keep it first. Sessions of one place go on through its pairs
        // where the one before left off; once through its share a session
        // goes on with free actions.
        std::vector<CoverageKind> kinds{CkClickDisabled, CkDump, CkDumpDoubleClick, CkClearNo};
        // Adds the remaining kinds in the order of their enumeration, skipping the four already at
        // the front so that no pair appears twice.
        for (std::size_t k = 0; k < CkCount; ++k) {
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end())
                kinds.push_back(static_cast<CoverageKind>(k));
        }
        // The state is the outer loop, so the pairs of one state lie next to each other and a
        // session works through them together. Eight of the 24 states have the wanted place.
        for (std::size_t s = 0; s < State::Count; ++s) {
            const State state = State::fromIndex(s);
            for (CoverageKind kind : kinds) {
                if (state.place == role && Applicable(kind, state))
                    pairs_.emplace_back(kind, state);
            }
        }
        // Counts the sessions with this role among the smaller seeds of the same block of 16. For
        // seed 19 these are entries 0 to 2, of which one has role 2.
        const auto before = static_cast<std::size_t>(
            std::count(SessionRoles.begin(), SessionRoles.begin() + static_cast<std::ptrdiff_t>(seed % 16), role));
        // Adds the whole blocks before this one. Place 2 has nine entries per block, so seed 19
        // gets 1 * 9 + 1 = 10 earlier sessions and starts 10 * 11 = 110 pairs in, wrapped round
        // the length of the list.
        const std::size_t earlier
            = seed / 16 * static_cast<std::size_t>(std::count(SessionRoles.begin(), SessionRoles.end(), role)) + before;
        pairsLeft_ = PairsPerSession[static_cast<std::size_t>(role)];
        nextPair_ = earlier * pairsLeft_ % pairs_.size();
    }

    // Click, drag, Write, Clear, Next, Previous, Hexdump, double-click, Load,
    // Save, Exit, close window, Edit menu, jump, open views, grid keys.
    static constexpr std::array<int, KindCount> Base{24, 4, 6, 2, 6, 6, 2, 2, 3, 3, 1, 1, 8, 3, 1, 6};
    int total = 0;
    for (std::size_t k = 0; k < KindCount; ++k) {
        // In a free session each weight is dropped one time in four, doubled one time in four and
        // otherwise kept. Planned sessions keep the base weights and use no random number here.
        const int factor = planned_ ? 1 : std::array{0, 1, 1, 2}[below(4)];
        weights_[k] = Base[k] * factor;
        total += weights_[k];
    }
    // weighted draws below the sum of the weights, and a sum of zero would mean a division by zero
    // in below.
    if (total == 0)
        weights_ = Base;
    // Some sessions drift towards the last slot.
    weights_[static_cast<std::size_t>(Kind::Next)] *= std::array{1, 1, 4}[below(3)];
    // How often a click picks any dot rather than one that is on: this keeps
    // the glyphs sparse enough that many of them can be written.
    uniformPerMille_ = std::array{450, 550, 700, 1000}[below(4)];
    // Compared with a number from 0 to 999, so 0 never answers Yes and 1000 always does. The same
    // rate serves the write and save questions of the file commands.
    yesPerMille_ = std::array{0, 250, 500, 800, 1000}[below(5)];
}

// m must be the state the session is in now, because a plan made here starts from it. When
// planning leaves the queue empty, or no pairs are left, a free action is drawn instead.
Action Generator::next(const EditorModel& m)
{
    if (queue_.empty() && pairsLeft_ > 0) {
        // Each call uses up one of the session's pairs, even if no plan was found and nothing was
        // queued.
        planNextPair(m);
        --pairsLeft_;
    }
    if (queue_.empty())
        return draw(m, weighted());
    Action a = queue_.front();
    queue_.erase(queue_.begin());
    return a;
}

void Generator::planNextPair(const EditorModel& m)
{
    // Goes round the list at most once, so it ends even if no pair can be reached. nextPair_ moves
    // on before the plan is tried, so a pair that fails is passed over instead of blocking the
    // ones after it.
    for (std::size_t tries = 0; tries < pairs_.size() && queue_.empty(); ++tries) {
        const auto [kind, state] = pairs_[nextPair_];
        nextPair_ = (nextPair_ + 1) % pairs_.size();
        std::optional<std::vector<Action>> path = Plan(m, state);
        if (!path)
            continue;
        // Replays the path on a copy, because whether an action counts as the wanted kind depends
        // on the state at the end of the path and not on m.
        EditorModel there = m;
        for (const Action& a : *path)
            Advance(there, a);
        if (const std::optional<Action> a = actionOf(kind, there)) {
            // The queue is known to be empty here from the loop's condition, so nothing waiting is
            // overwritten. Filling it also ends the loop.
            queue_ = std::move(*path);
            queue_.push_back(*a);
        }
    }
    // Adds no free action or one. This happens even when no pair was found, so the queue may then
    // hold that single action.
    for (std::size_t free = below(2); free > 0; --free)
        queue_.push_back(draw(m, weighted()));
}

std::optional<Action> Generator::actionOf(CoverageKind kind, const EditorModel& m)
{
    // Indexed by CoverageKind, so it must have one entry per kind in the same order. Several kinds
    // share an action: CkLoad to CkLoadFailedAbort, places 14 to 17, all draw a Load.
    static constexpr std::array<Kind, CkCount> Kinds{
        Kind::Click, Kind::Click, Kind::Drag, Kind::Write, Kind::Clear, Kind::Clear, Kind::Next,
        Kind::Next,  Kind::Next,  Kind::Prev, Kind::Prev,  Kind::Prev,  Kind::Dump,  Kind::DumpDoubleClick,
        Kind::Load,  Kind::Load,  Kind::Load, Kind::Load,  Kind::Save,  Kind::Save,  Kind::Save,
        Kind::Save,  Kind::Exit,  Kind::Exit, Kind::Exit,  Kind::Close, Kind::Close, Kind::Close,
        Kind::Edit,  Kind::Edit,  Kind::Edit, Kind::Edit,  Kind::Edit,  Kind::Jump,  Kind::Jump,
        Kind::Jump,  Kind::Views, Kind::Keys,
    };
    // Drawn until one goes the way wanted, every answer as likely as the other.
    for (int tries = 0; tries < 200; ++tries) {
        Action a = draw(m, Kinds[kind]);
        // Replaces the answers from draw, which follow yesPerMille_. In a session where that is 0,
        // CkClearYes could otherwise never be found.
        a.yes = below(2) == 0;
        a.file.writeYes = below(2) == 0;
        a.file.saveYes = below(2) == 0;
        a.file.abort = below(2) == 0;
        if (CoverageOf(a, m) == kind)
            return a;
    }
    // The other fields, such as dots and file spots, come by chance from draw, so a rare or
    // impossible kind can use up all its tries. The caller then goes on to the next pair.
    return std::nullopt;
}

// Fills the fields for every kind, not just those the given kind uses; ApplyToModel reads only the
// ones it needs. Adding, removing or reordering a draw changes the sessions of existing seeds.
Action Generator::draw(const EditorModel& m, Kind kind)
{
    Action a;
    a.kind = kind;
    // Gives 50 to 949 thousandths, which keeps the point at least a twentieth of the target's size
    // away from its edges.
    a.fx = 50 + static_cast<int>(below(900));
    a.fy = 50 + static_cast<int>(below(900));
    a.button = std::array{Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}[below(4)];
    if (below(4) == 0)
        a.keys = std::array{Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}[below(3)];
    a.keyboard = below(4) == 0;
    a.shortcut = below(4) == 0;
    // A few arrows, then mostly the space bar once, sometimes twice.
    for (std::size_t arrows = below(6); arrows > 0; --arrows)
        a.gridKeys += "LRUD"[below(4)];
    a.gridKeys += std::array<const char*, 4>{" ", " ", " ", "  "}[below(4)];
    a.yes = static_cast<int>(below(1000)) < yesPerMille_;
    a.dot = pickDot(m);
    a.dropDot = pickDot(m);
    // The 1 is added because LastAddr / SlotSize is the number of the last slot, and that slot
    // must be among those drawn.
    a.slot = static_cast<int>(below(LastAddr / SlotSize + 1));
    a.file.writeYes = static_cast<int>(below(1000)) < yesPerMille_;
    a.file.saveYes = static_cast<int>(below(1000)) < yesPerMille_;
    // Saving goes mostly where it works, loading anywhere.
    // (wild.bin is kept as it is: plans load it for its broken glyphs.)
    static constexpr std::array<int, 18> SaveSpots{
        -1,     -1,         NoNameBin,     NoNameBin, SavedBin,   SavedBin, OddName, FontBin,  FontBin,
        Folder, InsideFile, MissingFolder, LongName,  Unwritable, DevFull,  Fifo,    SavedHex, ChipHex,
    };
    // Each entry is equally likely, so a spot listed twice comes up twice as often: NoNameBin has
    // 2 chances in 18, Folder 1.
    a.file.saveSpot = SaveSpots[below(SaveSpots.size())];
    a.file.openSpot = below(6) == 0 ? -1 : static_cast<int>(below(SpotCount));
    a.file.abort = below(3) == 0;
    // Undo most, then Redo and Paste, each other item once.
    static constexpr std::array<EditItem, 16> Items{
        EditItem::Undo,      EditItem::Undo,      EditItem::Undo,       EditItem::Undo,
        EditItem::Redo,      EditItem::Redo,      EditItem::Copy,       EditItem::Paste,
        EditItem::Paste,     EditItem::ShiftLeft, EditItem::ShiftRight, EditItem::ShiftUp,
        EditItem::ShiftDown, EditItem::MirrorH,   EditItem::MirrorV,    EditItem::Invert,
    };
    a.edit = Items[below(Items.size())];
    // Files that read, and files that cannot be read for a reason the
    // model knows.
    static constexpr std::array<int, 9> CompareSpots{
        FontBin, WildBin, LongBin, ChipBin, NoNameBin, SavedBin, ShortBin, EmptyBin, MissingFolder,
    };
    // Ending a comparison that holds files is as likely as starting one.
    a.compare = m.compared.empty() ? std::array{Action::Comparison::None, Action::Comparison::Files,
                                                Action::Comparison::Files, Action::Comparison::Clear}[below(4)]
                                   : std::array{Action::Comparison::None, Action::Comparison::Files,
                                                Action::Comparison::Clear, Action::Comparison::Clear}[below(4)];
    // Draws up to three files and drops repeats, so the list can be shorter than the number drawn.
    // The files are drawn whatever the comparison is; ApplyToModel uses them only for Files.
    for (std::size_t files = below(4); files > 0; --files) {
        const int spot = CompareSpots[below(CompareSpots.size())];
        if (std::find(a.compareSpots.begin(), a.compareSpots.end(), spot) == a.compareSpots.end())
            a.compareSpots.push_back(spot);
    }
    return a;
}

// Takes a number below the sum and subtracts weights until it falls within one. With 24 for Click
// and 4 for Drag, 26 passes Click, leaves 2 and gives Drag. A weight of 0 is never chosen, and the
// sum must be above zero.
Kind Generator::weighted()
{
    int total = 0;
    for (int w : weights_)
        total += w;
    int pick = static_cast<int>(below(static_cast<std::size_t>(total)));
    for (std::size_t k = 0; k < KindCount; ++k) {
        if (pick < weights_[k])
            return static_cast<Kind>(k);
        pick -= weights_[k];
    }
    // Not reached while the weights are not negative, since pick starts below their sum.
    return Kind::Click;
}

// Dots are numbered from 1 but the grid is indexed from 0, hence the shift when reading it.
int Generator::pickDot(const EditorModel& m)
{
    std::vector<int> on;
    for (int n = 1; n <= DotCount; ++n) {
        if (IsOn(m.grid[static_cast<std::size_t>(n - 1)]))
            on.push_back(n);
    }
    // The test for an empty list also protects the last line, where below(0) would divide by zero.
    // The uniform draw covers all dots, so it can land on one that is on as well.
    if (on.empty() || static_cast<int>(below(1000)) < uniformPerMille_)
        return 1 + static_cast<int>(below(DotCount));
    return on[below(on.size())];
}

} // namespace rm4::model
