// The colour of each dot of a glyph as the editor draws it. Plain RGB
// values, so that the core stays free of any widget toolkit and every
// program that draws a glyph uses the same colours.
#pragma once

#include "image/GlyphGrid.h"

#include <cstdint>

namespace rm4 {

// 0xRRGGBB
inline constexpr std::uint32_t DotOffRgb = 0xFFFFFF; // white
inline constexpr std::uint32_t DotOnRgb = 0x000000; // black
inline constexpr std::uint32_t DotMarkRgb = 0x0000FF; // blue, dot 72 on
inline constexpr std::uint32_t DotErrorRgb = 0xFF0000; // red, breaks the spacing rule
inline constexpr std::uint32_t DotDisabledRgb = 0xC0C0C0; // silver, row 8 of columns 1 to 8
// The problems of a stored slot, which the editor's grid never shows: a
// disabled dot with its bit set is orange (with ink in its centre), a
// missing mark is paper inside the mark's blue, dashed.
inline constexpr std::uint32_t DotStrayBitRgb = 0xFF8C00; // dark orange
inline constexpr std::uint32_t DotMissingMarkRgb = 0xFFFFFF; // white
// Dots where other reads of the chip differ from the image, and their slot:
// a colour none of the states and rule marks above uses.
inline constexpr std::uint32_t CompareMarkRgb = 0xC000C0; // magenta

constexpr std::uint32_t DotRgb(DotState state)
{
    switch (state) {
    case DotState::Off: return DotOffRgb;
    case DotState::On: return DotOnRgb;
    case DotState::Mark: return DotMarkRgb;
    case DotState::Error: return DotErrorRgb;
    case DotState::Disabled: return DotDisabledRgb;
    case DotState::StrayBit: return DotStrayBitRgb;
    case DotState::MissingMark: return DotMissingMarkRgb;
    }
    return DotOffRgb;
}

} // namespace rm4
