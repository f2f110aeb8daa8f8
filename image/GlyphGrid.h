// The dot grid of a glyph as the editor shows it: the state of each of the
// 72 dots, and the rules that change it (showing a slot, a click, the
// spacing check, Write's end-of-character mark, Clear); the rules a stored
// slot may break, and the picture of a stored slot, which shows them. Plain
// values and pure functions, so that the editor, rm4font's check and
// drawings and the tests share one set of rules, and a grid can be kept,
// compared and transformed.
#pragma once

#include "image/FontImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rm4 {

// What a dot of the grid shows. A dot counts as on when it is On, Mark or
// Error. The editor's grid uses the first five; the last two appear only in
// the picture of a stored slot (SlotPicture). One byte, so that a grid is 72
// bytes and a long undo history small.
enum class DotState : std::uint8_t {
    Off, // an enabled dot switched off
    On, // switched on; the mark dot shows Mark instead
    Mark, // the end-of-character mark, dot 72, switched on
    Error, // on, and beside another dot that is on: breaks the spacing rule
    Disabled, // row 8 of columns 1 to 8, whatever its bit holds
    StrayBit, // a disabled dot whose bit is set all the same
    MissingMark, // the mark dot of a slot stored without its mark
};

// The grid of one glyph: a small value, cheap to copy and compare, so that
// a history of edits or a transformation can hold grids. Its constructors
// and the functions below keep the disabled dots Disabled and the mark dot
// Off or Mark; only CheckSpacing and SlotPicture put dots in Error, and
// only SlotPicture puts them in StrayBit or MissingMark.
class GlyphGrid {
public:
    // The cleared grid: every enabled dot off.
    constexpr GlyphGrid()
        : GlyphGrid(TDots{})
    {
    }

    // The grid showing the dots of glyph: its on dots On (the mark dot
    // Mark), the others Off, and the disabled dots Disabled whatever glyph
    // holds for them. No dot is in Error until CheckSpacing marks it.
    constexpr explicit GlyphGrid(const TDots& glyph)
    {
        for (int dot = 1; dot <= DotCount; ++dot) {
            DotState& state = states_[index(dot)];
            if (IsDisabledDot(dot))
                state = DotState::Disabled;
            else if (!glyph.dot(dot))
                state = DotState::Off;
            else
                state = dot == MarkDot ? DotState::Mark : DotState::On;
        }
    }

    // Dots are numbered 1 to 72 as in DotNumber.
    constexpr DotState state(int dot) const { return states_[index(dot)]; }
    constexpr DotState state(int row, int column) const { return state(DotNumber(row, column)); }

    friend constexpr bool operator==(const GlyphGrid&, const GlyphGrid&) = default;

private:
    friend GlyphGrid CheckSpacing(const GlyphGrid& grid);
    friend GlyphGrid SlotPicture(const TBuf& image, int addr);

    static constexpr std::size_t index(int dot) { return static_cast<std::size_t>(dot - 1); }
    constexpr void set(int row, int column, DotState state) { states_[index(DotNumber(row, column))] = state; }

    std::array<DotState, DotCount> states_{};
};

// The slot starting at addr as its grid shows it before the spacing check.
GlyphGrid SlotGrid(const TBuf& image, int addr);

// A rule of the machine that a stored slot breaks: two horizontally
// adjacent dots on, the end-of-character mark missing, or bit 0 set in one
// of the first eight bytes (a disabled dot).
enum class ProblemKind { AdjacentDots, MissingMark, StrayBit };

struct SlotProblem {
    ProblemKind kind;
    int row = 0; // AdjacentDots: the row of the pair; StrayBit: the mark row
    int column = 0; // AdjacentDots: the left dot of the pair; StrayBit: the column
    friend bool operator==(const SlotProblem&, const SlotProblem&) = default;
};

// Every rule the slot starting at addr breaks: the pairs row by row, then
// the stray bits column by column, then the missing mark. The slot is as
// the machine wants it exactly when the result is empty.
std::vector<SlotProblem> SlotProblems(const TBuf& image, int addr);

// The slot starting at addr as a picture of the stored image shows it: its
// grid with both dots of every pair in Error, every disabled dot whose bit
// is set in StrayBit and the mark dot in MissingMark when the mark's bit is
// clear: one dot or more for each of its SlotProblems.
GlyphGrid SlotPicture(const TBuf& image, int addr);

// Some dot of the picture shows a broken rule: Error, StrayBit or MissingMark.
bool ShowsProblem(const GlyphGrid& picture);

// The dots that are on (On, Mark or Error): the glyph the grid shows.
TDots OnDots(const GlyphGrid& grid);

// The spacing check: every on dot On (the mark dot Mark) again, then both
// dots of every pair that breaks the spacing rule in Error.
GlyphGrid CheckSpacing(const GlyphGrid& grid);

// Some dot of the grid is in Error.
bool HasSpacingError(const GlyphGrid& grid);

// A click on dot: the dots in Error count as on again, and an enabled dot
// switches between off and on; a disabled dot stays as it is. The result
// is not checked yet.
GlyphGrid ToggleDot(const GlyphGrid& grid, int dot);

// What Write makes of a grid that passed the spacing check: the same grid
// with the end-of-character mark on, which every written glyph carries.
GlyphGrid WithEndMark(const GlyphGrid& grid);

// The transforms of the Edit menu. They act on the 63 drawable dots, rows 1
// to 7 of all 9 columns: a shift moves them one dot, a mirror turns them
// around the middle column or the middle row, Invert switches each of them.
enum class GridTransform {
    ShiftLeft,
    ShiftRight,
    ShiftUp,
    ShiftDown,
    MirrorLeftRight,
    MirrorTopBottom,
    Invert,
};

// The grid after transform. Dots moved past an edge are dropped and the
// freed ones are off; the disabled dots stay Disabled and the mark dot
// keeps its state. Dots in Error count as on; the result is not checked yet.
GlyphGrid TransformGrid(const GlyphGrid& grid, GridTransform transform);

// Whether TransformGrid would change which dots are on: a shift when any
// drawable dot is on, a mirror when they are not symmetric about its axis,
// Invert always.
bool TransformChangesGrid(const GlyphGrid& grid, GridTransform transform);

} // namespace rm4
