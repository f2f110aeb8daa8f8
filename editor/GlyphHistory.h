// The undo and redo steps of the glyph being edited. Each step that changes
// the grid (a click, Clear, a paste, a transform) records the grid as it was
// before; Undo goes back to it and keeps the grid it leaves for Redo. A new
// step drops what was undone. The oldest steps go once Limit are kept.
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

    // A new step, taken from the grid before.
    void record(const GlyphGrid& before)
    {
        if (undo_.size() == Limit)
            undo_.pop_front();
        undo_.push_back(before);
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
    static GlyphGrid step(std::deque<GlyphGrid>& from, std::deque<GlyphGrid>& to, const GlyphGrid& current)
    {
        const GlyphGrid back = from.back();
        from.pop_back();
        to.push_back(current);
        return back;
    }

    // Together never more than Limit grids.
    std::deque<GlyphGrid> undo_;
    std::deque<GlyphGrid> redo_;
};

} // namespace rm4
