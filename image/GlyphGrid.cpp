/*
 * Turns stored slots into grids of dot states, lists the rules a slot breaks, and computes edited
 * or transformed grids. Editing functions reduce a grid to its on dots with OnDots, change that
 * plain set and build a fresh GlyphGrid from it, so earlier Error states are lost on the way. A
 * caller that wants them back runs CheckSpacing on the result, which WithEndMark does itself.
 * SlotPicture instead overlays the findings of SlotProblems on the decoded grid.
 */
#include "image/GlyphGrid.h"

#include <optional>

namespace rm4 {

GlyphGrid SlotGrid(const TBuf& image, int addr) { return GlyphGrid(DecodeGlyph(image, addr)); }

TDots OnDots(const GlyphGrid& grid)
{
    TDots dots;
    for (int dot = 1; dot <= DotCount; ++dot) {
        const DotState state = grid.state(dot);
        // StrayBit and MissingMark count as off here, so a SlotPicture reduced to its dots no
        // longer tells of a stray bit.
        dots.setDot(dot, state == DotState::On || state == DotState::Mark || state == DotState::Error);
    }
    return dots;
}

GlyphGrid CheckSpacing(const GlyphGrid& grid)
{
    const TDots on = OnDots(grid);
    // Starting from the plain on dots clears old Error states, so a dot whose neighbour was
    // switched off shows On again.
    GlyphGrid checked(on);
    const TDots offending = DotsInPairs(FindAdjacentPairs(on));
    for (int dot = 1; dot <= DotCount; ++dot) {
        if (offending.dot(dot))
            checked.states_[GlyphGrid::index(dot)] = DotState::Error;
    }
    return checked;
}

std::vector<SlotProblem> SlotProblems(const TBuf& image, int addr)
{
    std::vector<SlotProblem> problems;
    for (const AdjacentPair& pair : FindAdjacentPairs(DecodeGlyph(image, addr)))
        problems.push_back({ProblemKind::AdjacentDots, pair.row, pair.column});
    // The glyph as decoded has no bits in row 8 but the mark's: the bytes tell.
    const auto markRowBit
        = [&](int column) { return (image[static_cast<std::size_t>(addr + column - 1)] & RowBit(MarkRow)) != 0; };
    // The loop stops before the last column because there the same bit is the mark, which must be
    // set. With addr 18, columns 1 to 8 read bytes 18 to 25 and the mark is in byte 26, so addr +
    // 8 must still be a valid index.
    for (int column = 1; column < Columns; ++column) {
        if (markRowBit(column))
            problems.push_back({ProblemKind::StrayBit, MarkRow, column});
    }
    if (!markRowBit(Columns))
        problems.push_back({ProblemKind::MissingMark});
    return problems;
}

GlyphGrid SlotPicture(const TBuf& image, int addr)
{
    GlyphGrid picture = SlotGrid(image, addr);
    for (const SlotProblem& problem : SlotProblems(image, addr)) {
        switch (problem.kind) {
        case ProblemKind::AdjacentDots:
            picture.set(problem.row, problem.column, DotState::Error);
            // The problem holds only the left dot: a pair reported at column 3 puts columns 3 and
            // 4 in Error.
            picture.set(problem.row, problem.column + 1, DotState::Error);
            break;
        case ProblemKind::StrayBit: picture.set(problem.row, problem.column, DotState::StrayBit); break;
        // A MissingMark problem leaves its row and column at 0, so the position comes from the
        // constants.
        case ProblemKind::MissingMark: picture.set(MarkRow, Columns, DotState::MissingMark); break;
        }
    }
    return picture;
}

bool ShowsProblem(const GlyphGrid& picture)
{
    for (int dot = 1; dot <= DotCount; ++dot) {
        const DotState state = picture.state(dot);
        if (state == DotState::Error || state == DotState::StrayBit || state == DotState::MissingMark)
            return true;
    }
    return false;
}

bool HasSpacingError(const GlyphGrid& grid)
{
    for (int dot = 1; dot <= DotCount; ++dot) {
        if (grid.state(dot) == DotState::Error)
            return true;
    }
    return false;
}

GlyphGrid ToggleDot(const GlyphGrid& grid, int dot)
{
    TDots on = OnDots(grid);
    if (!IsDisabledDot(dot))
        on.setDot(dot, !on.dot(dot));
    return GlyphGrid(on);
}

GlyphGrid WithEndMark(const GlyphGrid& grid)
{
    TDots on = OnDots(grid);
    on.setDot(MarkDot, true);
    // The mark row never holds a pair, so the check finds what it found before.
    return CheckSpacing(GlyphGrid(on));
}

namespace {

// Where the dot at (row, column) of a transformed grid comes from, or
// nothing when it comes from past an edge. Drawable rows only.
std::optional<DotPos> Source(GridTransform transform, int row, int column)
{
    // Works backwards from the target dot. ShiftLeft fills column 3 from column 4, and column 9
    // asks for column 10, which the range test below turns into nothing. MirrorLeftRight fills
    // column 2 from 10 - 2 = 8, and MirrorTopBottom fills row 1 from 8 - 1 = 7.
    DotPos from{row, column};
    switch (transform) {
    case GridTransform::ShiftLeft: from.column = column + 1; break;
    case GridTransform::ShiftRight: from.column = column - 1; break;
    case GridTransform::ShiftUp: from.row = row + 1; break;
    case GridTransform::ShiftDown: from.row = row - 1; break;
    case GridTransform::MirrorLeftRight: from.column = Columns + 1 - column; break;
    case GridTransform::MirrorTopBottom: from.row = DrawableRows + 1 - row; break;
    case GridTransform::Invert: break;
    }
    if (from.row < 1 || from.row > DrawableRows || from.column < 1 || from.column > Columns)
        return std::nullopt;
    return from;
}

} // namespace

GlyphGrid TransformGrid(const GlyphGrid& grid, GridTransform transform)
{
    const TDots on = OnDots(grid);
    TDots moved;
    for (int row = 1; row <= DrawableRows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            const std::optional<DotPos> from = Source(transform, row, column);
            const bool wasOn = from && on(from->row, from->column);
            // For Invert the source is the dot itself and so is never missing; for a shift, a
            // missing source leaves the freed dot off.
            moved.set(row, column, transform == GridTransform::Invert ? !wasOn : wasOn);
        }
    }
    // The loops end at the last drawable row, so the mark has to be carried over separately or it
    // would be lost.
    moved.setDot(MarkDot, on.dot(MarkDot));
    return GlyphGrid(moved);
}

bool TransformChangesGrid(const GlyphGrid& grid, GridTransform transform)
{
    // Compares the on dots, not the grids: a grid with Error dots would otherwise seem changed
    // merely because they come back as On.
    return OnDots(TransformGrid(grid, transform)) != OnDots(grid);
}

} // namespace rm4
