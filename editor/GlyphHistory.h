// The undo and redo steps of the glyph being edited. Each step that changes
// the grid (a click, Clear, a paste, a transform) records the grid as it was
// before and its name; Undo goes back to that grid and keeps the grid it
// leaves for Redo, under the same name. A new step drops what was undone.
// The oldest steps go once Limit are kept.
#pragma once

#include "image/GlyphGrid.h"

#include <cstddef>
#include <deque>

namespace rm4 {

class GlyphHistory {
public:
    static constexpr std::size_t Limit = 1000;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // The name of the step Undo would take back, or Redo would do again;
    // nullptr when there is none.
    const char* undoName() const { return undo_.empty() ? nullptr : undo_.back().name; }
    const char* redoName() const { return redo_.empty() ? nullptr : redo_.back().name; }

    // A new step, taken from the grid before, named name: a text of static
    // storage (the window translates it when it shows it).
    void record(const GlyphGrid& before, const char* name)
    {
        if (undo_.size() == Limit)
            undo_.pop_front();
        undo_.push_back({before, name});
        redo_.clear();
    }

    // The grid before the last step; current is kept for Redo. Only when
    // canUndo().
    GlyphGrid undo(const GlyphGrid& current) { return step(undo_, redo_, current); }

    // The grid the last Undo left; current is kept for Undo. Only when
    // canRedo().
    GlyphGrid redo(const GlyphGrid& current) { return step(redo_, undo_, current); }

    // A new history: another slot is shown.
    void clear()
    {
        undo_.clear();
        redo_.clear();
    }

private:
    struct Step {
        GlyphGrid grid;
        const char* name;
    };

    static GlyphGrid step(std::deque<Step>& from, std::deque<Step>& to, const GlyphGrid& current)
    {
        const Step back = from.back();
        from.pop_back();
        to.push_back({current, back.name});
        return back.grid;
    }

    // Together never more than Limit steps.
    std::deque<Step> undo_;
    std::deque<Step> redo_;
};

} // namespace rm4
