// The image as glyph art in plain text, for keeping fonts under version
// control: one block per slot, then the four bytes after the last slot.
// Every bit has its own symbol, so the text gives back every byte exactly,
// a disabled dot's bit included.
//
//   slot $09  00.001  it T 5  us T 5
//       .#######.      rows 1 to 7: '#' on, '.' off
//       ....#....
//       ...
//       --------M      row 8: '-' disabled dot, '!' its bit set all the
//                      same; column 9 'M' end mark, '_' mark missing
//   tail $FC: 00 00 00 00
//
// Lines starting with '#' outside a block, and blank lines, are comments;
// the rest of a slot header after its offset is for the reader only.
#pragma once

#include "image/FontImage.h"

#include <string>
#include <string_view>

namespace rm4 {

std::string WriteGlyphText(const TBuf& image);

// Needs every slot once and the tail once, in any order. A fault throws a
// FormatError naming its line.
TBuf ReadGlyphText(std::string_view text);

} // namespace rm4
