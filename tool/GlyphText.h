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

#include <optional>
#include <string>
#include <string_view>

namespace rm4 {

std::string WriteGlyphText(const TBuf& image);

// Needs every slot once and the tail once, in any order. A fault throws a
// FormatError naming its line.
TBuf ReadGlyphText(std::string_view text);

// One slot's block as the whole text has it: the header line, then the 8
// rows indented by four blanks, every line ended by a line feed. The
// editor's clipboard speaks it too.
std::string WriteGlyphBlock(int addr, const GlyphBytes& bytes);

// One block, read leniently, as a user may have copied it from a .txt file,
// a mail or the editor: blank lines, blanks around a line and a CR before
// its end are ignored, and the header line may be missing (what follows
// "slot" on it is not read). Exactly 8 rows must follow, each as the
// writer draws it. Nothing when the text is not such a block.
std::optional<GlyphBytes> ReadGlyphBlock(std::string_view text);

} // namespace rm4
