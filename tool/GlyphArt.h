// Glyphs as text art for a terminal: Unicode dots, or plain ASCII.
#pragma once

#include "image/FontImage.h"
#include "image/GlyphGrid.h"

#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

// The symbol of a dot of a slot's picture (SlotPicture).
std::string_view ArtSymbol(DotState dot, bool ascii);

// The 8 rows of the picture of the slot starting at addr, 9 symbols each,
// so that every rule the slot breaks shows; spaced puts a blank between
// the symbols.
std::vector<std::string> GlyphRows(const TBuf& image, int addr, bool ascii, bool spaced = false);

// All 28 slots, four across, each headed by its offset, characters and
// code label, then a legend of the symbols.
std::string ShowImage(const TBuf& image, bool ascii);

// One slot, larger, with row and column numbers.
std::string ShowSlot(const TBuf& image, int slot, bool ascii);

std::string ArtLegend(bool ascii);

} // namespace rm4
