// Glyphs as text art for a terminal: Unicode dots, or plain ASCII.
#pragma once

#include "image/FontImage.h"

#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

// What a dot shows. Drawn from the raw bits, so that a disabled dot whose
// bit is set all the same shows up.
enum class ArtDot { Off, On, Adjacent, Disabled, StrayBit, Mark, NoMark };

std::string_view ArtSymbol(ArtDot dot, bool ascii);

// The 8 rows of the slot starting at addr, 9 symbols each; spaced puts a
// blank between the symbols.
std::vector<std::string> GlyphRows(const TBuf& image, int addr, bool ascii, bool spaced = false);

// All 28 slots, four across, each headed by its offset, characters and
// code label, then a legend of the symbols.
std::string ShowImage(const TBuf& image, bool ascii);

// One slot, larger, with row and column numbers.
std::string ShowSlot(const TBuf& image, int slot, bool ascii);

std::string ArtLegend(bool ascii);

} // namespace rm4
