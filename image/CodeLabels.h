// The five-unit teleprinter code of each glyph slot and the texts that
// label a slot: its code, its characters in the Italian and US variants,
// and its address.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rm4 {

inline constexpr std::string_view TitlePrefix = "RM4/150 Vuda Darad - ";

inline constexpr int CodeCount = 32;

// Function codes of the five-unit alphabet.
inline constexpr int CodeBlank = 0;
inline constexpr int CodeLineFeed = 2;
inline constexpr int CodeSpace = 4;
inline constexpr int CodeCarriageReturn = 8;
inline constexpr int CodeFigures = 27;
inline constexpr int CodeLetters = 31;

// Indexed by code: 0 to 31 the Italian variant, 32 to 63 the US variant.
// Each text is the letters-case character, a space and the figures-case
// character or function name, or a single function name. UTF-8.
inline constexpr std::size_t CharNameCount = std::size_t{2} * CodeCount;
extern const std::array<std::string_view, CharNameCount> CharNames;

// The code whose glyph slot s holds. Slots 0, 2 and 8 are reused for
// codes 28, 29 and 30; codes 0, 2, 8 and 31 have no slot.
int SlotCode(int slot);

// The slot that holds the glyph of a code, if any.
std::optional<int> SlotOfCode(int code);

// Five binary digits, most significant first, with a full stop after the
// second: 28 gives "11.100".
std::string CodeNotation(int code);

// "[00.000] --> 11.100" for the reused slots, the plain notation otherwise.
std::string CodeLabel(int slot);

// "$2D", followed by " *" while the glyph has unwritten edits.
std::string AddressLabel(int addr, bool unwritten);

std::string_view CharItalian(int slot);
std::string_view CharUs(int slot);

} // namespace rm4
