#include "image/GlyphGrid.h"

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

} // namespace rm4
