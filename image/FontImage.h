// The RM4/150 character-generator ROM image: 28 glyph slots of 9 column
// bytes, the dot numbering of a slot, the glyph codec and the spacing rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rm4 {

inline constexpr std::size_t ImageSize = 256;
inline constexpr int SlotCount = 28;
inline constexpr int SlotSize = 9;
inline constexpr int LastSlotAddr = (SlotCount - 1) * SlotSize; // 243, $F3

inline constexpr int Rows = 8;
inline constexpr int Columns = 9;
inline constexpr int DotCount = Rows * Columns; // 72
inline constexpr int MarkRow = 8;
inline constexpr int MarkDot = 72; // row 8 of column 9: end of character
// Rows 1 to 7 of all 9 columns hold the glyph's drawable dots, the ones
// that print ink; row 8 holds the disabled dots and the mark.
inline constexpr int DrawableRows = MarkRow - 1;

// The whole ROM contents, offset 0 first.
using TBuf = std::array<std::uint8_t, ImageSize>;

// The 9 column bytes of one slot, left column first.
using GlyphBytes = std::array<std::uint8_t, SlotSize>;

// Row 8 of columns 1 to 8: never on in a written glyph.
inline constexpr std::array<int, 8> DisabledDots{8, 16, 24, 32, 40, 48, 56, 64};

// Position of a dot in the matrix; rows and columns count from 1.
struct DotPos {
    int row;
    int column;
    friend constexpr bool operator==(DotPos, DotPos) = default;
};

// Dots are numbered 1 to 72 column by column, top to bottom.
constexpr int DotNumber(int row, int column) { return 8 * (column - 1) + row; }
constexpr DotPos DotPosition(int dot) { return {(dot - 1) % 8 + 1, (dot - 1) / 8 + 1}; }
constexpr bool IsDisabledDot(int dot) { return dot % 8 == 0 && dot != MarkDot; }

// Row r of a column is bit 8 - r of its byte: row 1 is the top bit, row 8
// (a disabled dot, or the mark in column 9) bit 0.
constexpr std::uint8_t RowBit(int row) { return static_cast<std::uint8_t>(1U << (Rows - row)); }

constexpr bool IsSlotAddr(int addr) { return addr >= 0 && addr <= LastSlotAddr && addr % SlotSize == 0; }
constexpr int SlotOfAddr(int addr) { return addr / SlotSize; }

// 8 rows by 9 columns of on/off flags: a glyph as drawn in the grid.
class TDots {
public:
    constexpr bool operator()(int row, int column) const { return on_[index(row, column)]; }
    constexpr void set(int row, int column, bool on) { on_[index(row, column)] = on; }
    constexpr bool dot(int n) const { return on_[static_cast<std::size_t>(n - 1)]; }
    constexpr void setDot(int n, bool on) { on_[static_cast<std::size_t>(n - 1)] = on; }
    friend constexpr bool operator==(const TDots&, const TDots&) = default;

private:
    static constexpr std::size_t index(int row, int column)
    {
        return static_cast<std::size_t>(DotNumber(row, column) - 1);
    }
    std::array<bool, DotCount> on_{};
};

// The slot starting at addr as dots. Rows 1 to 7 come from bits 7 to 1 of
// each column byte; dot 72 is bit 0 of the ninth byte. Bit 0 of the first
// eight bytes belongs to a disabled dot and is decoded as off.
TDots DecodeGlyph(const TBuf& image, int addr);
// The same for a slot's 9 bytes on their own.
TDots DecodeGlyph(const GlyphBytes& bytes);

// The 9 column bytes of a glyph. Disabled dots never reach the bytes, so
// bit 0 of bytes 0 to 7 is always 0.
GlyphBytes EncodeGlyph(const TDots& dots);

// Stores a glyph's bytes at the slot starting at addr.
void StoreGlyph(TBuf& image, int addr, const GlyphBytes& bytes);

// Two horizontally adjacent dots that are both on: (row, column) and
// (row, column + 1).
struct AdjacentPair {
    int row;
    int column;
    friend constexpr bool operator==(AdjacentPair, AdjacentPair) = default;
};

// Every pair that breaks the spacing rule, row by row, left to right.
// The glyph is acceptable exactly when the result is empty.
std::vector<AdjacentPair> FindAdjacentPairs(const TDots& dots);

// The dots that belong to at least one of the pairs.
TDots DotsInPairs(const std::vector<AdjacentPair>& pairs);

// 32 lines "XX: b0 b1 ... b7 " (offset and bytes in upper-case hex, each
// byte followed by a space), then one empty line.
std::vector<std::string> HexDumpLines(const TBuf& image);

} // namespace rm4
