#include "image/GlyphGrid.h"

#include <optional>

namespace rm4 {

GlyphGrid SlotGrid(const TBuf& image, int addr) { return GlyphGrid(DecodeGlyph(image, addr)); }

TDots OnDots(const GlyphGrid& grid)
{
    TDots dots;
    for (int dot = 1; dot <= DotCount; ++dot) {
        const DotState state = grid.state(dot);
        dots.setDot(dot, state == DotState::On || state == DotState::Mark || state == DotState::Error);
    }
    return dots;
}

GlyphGrid CheckSpacing(const GlyphGrid& grid)
{
    const TDots on = OnDots(grid);
    GlyphGrid checked(on);
    const TDots offending = DotsInPairs(FindAdjacentPairs(on));
    for (int dot = 1; dot <= DotCount; ++dot) {
        if (offending.dot(dot))
            checked.states_[GlyphGrid::index(dot)] = DotState::Error;
    }
    return checked;
}

GlyphGrid SlotPicture(const TBuf& image, int addr)
{
    GlyphGrid picture = CheckSpacing(SlotGrid(image, addr));
    const auto byte = [&](int column) { return image[static_cast<std::size_t>(addr + column - 1)]; };
    for (int column = 1; column < Columns; ++column) {
        if ((byte(column) & 1) != 0)
            picture.states_[GlyphGrid::index(DotNumber(MarkRow, column))] = DotState::StrayBit;
    }
    if ((byte(Columns) & 1) == 0)
        picture.states_[GlyphGrid::index(MarkDot)] = DotState::MissingMark;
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
// nothing when it comes from past an edge. Rows 1 to 7 only.
std::optional<DotPos> Source(GridTransform transform, int row, int column)
{
    constexpr int LastRow = MarkRow - 1;
    DotPos from{row, column};
    switch (transform) {
    case GridTransform::ShiftLeft: from.column = column + 1; break;
    case GridTransform::ShiftRight: from.column = column - 1; break;
    case GridTransform::ShiftUp: from.row = row + 1; break;
    case GridTransform::ShiftDown: from.row = row - 1; break;
    case GridTransform::MirrorLeftRight: from.column = Columns + 1 - column; break;
    case GridTransform::MirrorTopBottom: from.row = LastRow + 1 - row; break;
    case GridTransform::Invert: break;
    }
    if (from.row < 1 || from.row > LastRow || from.column < 1 || from.column > Columns)
        return std::nullopt;
    return from;
}

} // namespace

GlyphGrid TransformGrid(const GlyphGrid& grid, GridTransform transform)
{
    const TDots on = OnDots(grid);
    TDots moved;
    for (int row = 1; row < MarkRow; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            const std::optional<DotPos> from = Source(transform, row, column);
            const bool wasOn = from && on(from->row, from->column);
            moved.set(row, column, transform == GridTransform::Invert ? !wasOn : wasOn);
        }
    }
    moved.setDot(MarkDot, on.dot(MarkDot));
    return GlyphGrid(moved);
}

bool TransformChangesGrid(const GlyphGrid& grid, GridTransform transform)
{
    constexpr int LastRow = MarkRow - 1;
    auto on = [&grid](int row, int column) {
        const DotState state = grid.state(row, column);
        return state == DotState::On || state == DotState::Error;
    };
    for (int row = 1; row <= LastRow; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            switch (transform) {
            case GridTransform::MirrorLeftRight:
                if (on(row, column) != on(row, Columns + 1 - column))
                    return true;
                break;
            case GridTransform::MirrorTopBottom:
                if (on(row, column) != on(LastRow + 1 - row, column))
                    return true;
                break;
            case GridTransform::Invert: return true;
            default: // a shift moves the last dot of its way past the others or off the grid
                if (on(row, column))
                    return true;
                break;
            }
        }
    }
    return false;
}

} // namespace rm4
