#include "tests/model/SessionActions.h"

#include <algorithm>

namespace model {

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
    auto pressed = [&](const char* name) { return std::string(name) + (a.keyboard ? " (key)" : ""); };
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
    case Kind::Restart: return "restart";
    case Kind::Count: break;
    }
    return "?";
}

std::string DescribeAll(const std::vector<Action>& actions)
{
    std::string text;
    for (std::size_t i = 0; i < actions.size(); ++i)
        text += (i % 6 == 0 ? "\n  " + std::to_string(i + 1) + ": " : "; ") + Describe(actions[i]);
    return text;
}

void ApplyToModel(EditorModel& m, const Action& a)
{
    switch (a.kind) {
    case Kind::Click:
    case Kind::Drag: // the release belongs to the dot the button went down on
        m.Click(a.dot);
        break;
    case Kind::Write: m.Write(); break;
    case Kind::Clear: m.Clear(a.yes); break;
    case Kind::Next: m.Next(a.yes); break;
    case Kind::Prev: m.Prev(a.yes); break;
    case Kind::Dump: m.HexDump(); break;
    case Kind::DumpDoubleClick: m.DumpDoubleClick(); break;
    case Kind::Restart: m = EditorModel(); break;
    case Kind::Count: break;
    }
}

// ---- Coverage ----

const std::array<const char*, CkCount> CoverageNames{
    "click",    "click disabled", "drag",     "Write",        "Clear Yes",   "Clear No", "Next",
    "Next Yes", "Next No",        "Previous", "Previous Yes", "Previous No", "Hexdump",  "double-click dump",
};

std::optional<CoverageKind> CoverageOf(const Action& a, const EditorModel& m)
{
    const bool asks = m.UnwrittenEdits();
    switch (a.kind) {
    case Kind::Click: return Disabled(a.dot) ? CkClickDisabled : CkClick;
    case Kind::Drag: return CkDrag;
    case Kind::Write: return CkWrite;
    case Kind::Clear: return a.yes ? CkClearYes : CkClearNo;
    case Kind::Next: return !asks ? CkNext : a.yes ? CkNextYes : CkNextNo;
    case Kind::Prev: return !asks ? CkPrev : a.yes ? CkPrevYes : CkPrevNo;
    case Kind::Dump: return CkDump;
    case Kind::DumpDoubleClick: return CkDumpDoubleClick;
    case Kind::Restart:
    case Kind::Count: break;
    }
    return std::nullopt;
}

std::size_t State::Index() const
{
    return (unwritten ? 12 : 0) + (unsaved ? 6 : 0) + (error ? 3 : 0) + static_cast<std::size_t>(place);
}

State State::FromIndex(std::size_t index)
{
    return {index / 12 % 2 != 0, index / 6 % 2 != 0, index / 3 % 2 != 0, static_cast<int>(index % 3)};
}

State StateOf(const EditorModel& m)
{
    return {m.UnwrittenEdits(), m.UnsavedChanges(), !m.error.empty(), m.addr == 0 ? 0 : m.addr == LastAddr ? 2 : 1};
}

std::string StateName(const State& s)
{
    static const std::array<const char*, 3> places{"first slot", "a middle slot", "last slot"};
    std::string text = s.unwritten ? "unwritten edits, " : "no unwritten edits, ";
    text += s.unsaved ? "unsaved changes, " : "no unsaved changes, ";
    text += s.error ? "an error, " : "no error, ";
    return text + places[static_cast<std::size_t>(s.place)];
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

// Only a slot whose stored bytes break the spacing rule shows an error with
// no edits in the grid, and a Write never stores such a slot.
bool Reachable(const State& s) { return s.unwritten || !s.error; }

bool Applicable(CoverageKind kind, const State& s)
{
    switch (kind) {
    case CkNext:
    case CkPrev: return !s.unwritten;
    case CkNextYes:
    case CkNextNo:
    case CkPrevYes:
    case CkPrevNo: return s.unwritten;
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
    a.dot = a.dropDot = dot;
    return a;
}

// The few actions a plan is made of: clicks chosen to switch a lone dot on,
// to make or mend an adjacent pair and to switch a dot off, then moving
// with either answer, Write, Clear and a restart.
std::vector<Action> PlanMoves(const EditorModel& m)
{
    std::vector<Action> moves;
    auto on = [&](int row, int column) {
        return column >= 1 && column <= 9 && IsOn(m.grid[static_cast<std::size_t>(DotAt(row, column) - 1)]);
    };
    bool lone = false, pair = false, mend = false, off = false;
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 9; ++column) {
            const int dot = DotAt(row, column);
            const bool neighbour = on(row, column - 1) || on(row, column + 1);
            bool* wanted = nullptr;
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
    for (bool yes : {false, true}) {
        moves.push_back(Make(Kind::Next, yes));
        moves.push_back(Make(Kind::Prev, yes));
    }
    moves.push_back(Make(Kind::Write));
    moves.push_back(Make(Kind::Clear, true));
    moves.push_back(Make(Kind::Restart));
    return moves;
}

} // namespace

// A restart when the unsaved changes must go, a walk to the target's place
// answering No, then a breadth-first search over the plan's moves.
std::optional<std::vector<Action>> Plan(const EditorModel& start, const State& target)
{
    std::vector<Action> path;
    EditorModel m = start;
    auto take = [&](const Action& a) {
        ApplyToModel(m, a);
        path.push_back(a);
    };
    if (!target.unsaved && m.UnsavedChanges())
        take(Make(Kind::Restart));
    while (StateOf(m).place != target.place) {
        const bool forward = target.place == 2 || (target.place == 1 && m.addr == 0);
        take(Make(forward ? Kind::Next : Kind::Prev));
    }

    struct Node {
        EditorModel m;
        std::size_t parent;
        Action via;
    };
    // States told apart also by whether the grid has a dot on, from which
    // an adjacent pair can be made with one click.
    auto key = [](const EditorModel& m) {
        return 2 * StateOf(m).Index() + (std::any_of(m.grid.begin(), m.grid.end(), IsOn) ? 1 : 0);
    };
    std::vector<Node> nodes{{m, 0, {}}};
    std::array<bool, 2 * State::Count> seen{};
    seen[key(m)] = true;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (StateOf(nodes[i].m) == target) {
            std::vector<Action> tail;
            for (std::size_t n = i; n != 0; n = nodes[n].parent)
                tail.push_back(nodes[n].via);
            path.insert(path.end(), tail.rbegin(), tail.rend());
            return path;
        }
        for (const Action& a : PlanMoves(nodes[i].m)) {
            EditorModel next = nodes[i].m;
            ApplyToModel(next, a);
            if (!seen[key(next)]) {
                seen[key(next)] = true;
                nodes.push_back({std::move(next), i, a});
            }
        }
    }
    return std::nullopt;
}

// ---- Random actions ----

Generator::Generator(std::uint64_t seed)
    : rng_(seed)
{
    for (std::size_t s = 0; s < State::Count; ++s) {
        for (std::size_t k = 0; k < CkCount; ++k) {
            const State state = State::FromIndex(s);
            if (Reachable(state) && Applicable(static_cast<CoverageKind>(k), state))
                pairs_.emplace_back(static_cast<CoverageKind>(k), state);
        }
    }
    nextPair_ = static_cast<std::size_t>(seed * 7) % pairs_.size();

    // Click, drag, Write, Clear, Next, Previous, Hexdump, double-click, restart.
    static constexpr std::array<int, KindCount> Base{12, 1, 3, 1, 3, 3, 1, 1, 0};
    planned_ = Below(2) == 0;
    int total = 0;
    for (std::size_t k = 0; k < KindCount; ++k) {
        const int factor = planned_ ? 1 : std::array{0, 1, 1, 2}[Below(4)];
        weights_[k] = Base[k] * factor;
        total += weights_[k];
    }
    if (total == 0)
        weights_ = Base;
    // Some sessions drift towards the last slot.
    weights_[static_cast<std::size_t>(Kind::Next)] *= std::array{1, 1, 4}[Below(3)];
    // How often a click picks any dot rather than one that is on: this keeps
    // the glyphs sparse enough that many of them can be written.
    uniformPerMille_ = std::array{450, 550, 700, 1000}[Below(4)];
    yesPerMille_ = std::array{0, 250, 500, 800, 1000}[Below(5)];
}

Action Generator::Next(const EditorModel& m)
{
    if (planned_ && queue_.empty())
        PlanNextPair(m);
    if (queue_.empty())
        return Draw(m, Weighted());
    const Action a = queue_.front();
    queue_.erase(queue_.begin());
    return a;
}

void Generator::PlanNextPair(const EditorModel& m)
{
    for (std::size_t tries = 0; tries < pairs_.size() && queue_.empty(); ++tries) {
        const auto [kind, state] = pairs_[nextPair_];
        nextPair_ = (nextPair_ + 1) % pairs_.size();
        std::optional<std::vector<Action>> path = Plan(m, state);
        if (!path)
            continue;
        EditorModel there = m;
        for (const Action& a : *path)
            ApplyToModel(there, a);
        queue_ = std::move(*path);
        queue_.push_back(ActionOf(kind, there));
    }
    for (std::size_t free = Below(4); free > 0; --free)
        queue_.push_back(Draw(m, Weighted()));
}

Action Generator::ActionOf(CoverageKind kind, const EditorModel& m)
{
    static constexpr std::array<Kind, CkCount> Kinds{
        Kind::Click, Kind::Click, Kind::Drag, Kind::Write, Kind::Clear, Kind::Clear, Kind::Next,
        Kind::Next,  Kind::Next,  Kind::Prev, Kind::Prev,  Kind::Prev,  Kind::Dump,  Kind::DumpDoubleClick,
    };
    Action a = Draw(m, Kinds[kind]);
    switch (kind) {
    case CkClick:
        while (Disabled(a.dot))
            a.dot = PickDot(m);
        break;
    case CkClickDisabled: a.dot = 8 * (1 + static_cast<int>(Below(8))); break;
    case CkClearYes:
    case CkNextYes:
    case CkPrevYes: a.yes = true; break;
    case CkClearNo:
    case CkNextNo:
    case CkPrevNo: a.yes = false; break;
    default: break;
    }
    return a;
}

Action Generator::Draw(const EditorModel& m, Kind kind)
{
    Action a;
    a.kind = kind;
    a.fx = 50 + static_cast<int>(Below(900));
    a.fy = 50 + static_cast<int>(Below(900));
    a.button = std::array{Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}[Below(4)];
    if (Below(4) == 0)
        a.keys = std::array{Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}[Below(3)];
    a.keyboard = Below(4) == 0;
    a.yes = static_cast<int>(Below(1000)) < yesPerMille_;
    a.dot = PickDot(m);
    a.dropDot = PickDot(m);
    return a;
}

Kind Generator::Weighted()
{
    int total = 0;
    for (int w : weights_)
        total += w;
    int pick = static_cast<int>(Below(static_cast<std::size_t>(total)));
    for (std::size_t k = 0; k < KindCount; ++k) {
        if (pick < weights_[k])
            return static_cast<Kind>(k);
        pick -= weights_[k];
    }
    return Kind::Click;
}

int Generator::PickDot(const EditorModel& m)
{
    std::vector<int> on;
    for (int n = 1; n <= DotCount; ++n) {
        if (IsOn(m.grid[static_cast<std::size_t>(n - 1)]))
            on.push_back(n);
    }
    if (on.empty() || static_cast<int>(Below(1000)) < uniformPerMille_)
        return 1 + static_cast<int>(Below(DotCount));
    return on[Below(on.size())];
}

} // namespace model
