/*
 * Turns a slot's column bytes into a dot grid and back, finds dots that break the spacing rule and
 * prints the image as hex. Decoding and encoding both skip the disabled dots, so a stray bit 0 in
 * the first eight bytes is lost on a round trip. The functions share no state.
 */
#include "image/FontImage.h"

#include <algorithm>
#include <cstdio>

namespace rm4 {

TDots DecodeGlyph(const GlyphBytes& bytes)
{
    TDots dots;
    for (int column = 1; column <= Columns; ++column) {
        const std::uint8_t byte = bytes[static_cast<std::size_t>(column - 1)];
        for (int row = 1; row <= Rows; ++row) {
            // Byte $81 in column 1 sets dot 1 only, since bit 0 is disabled dot 8; in column 9 it
            // sets dots 65 and 72.
            if (!IsDisabledDot(DotNumber(row, column)))
                dots.set(row, column, (byte & RowBit(row)) != 0);
        }
    }
    return dots;
}

TDots DecodeGlyph(const TBuf& image, int addr)
{
    GlyphBytes bytes{};
    std::copy_n(image.begin() + addr, SlotSize, bytes.begin());
    return DecodeGlyph(bytes);
}

GlyphBytes EncodeGlyph(const TDots& dots)
{
    GlyphBytes bytes{};
    for (int column = 1; column <= Columns; ++column) {
        std::uint8_t byte = 0;
        for (int row = 1; row <= Rows; ++row) {
            if (dots(row, column) && !IsDisabledDot(DotNumber(row, column)))
                byte = static_cast<std::uint8_t>(byte | RowBit(row));
        }
        bytes[static_cast<std::size_t>(column - 1)] = byte;
    }
    return bytes;
}

// The address is not checked here: nine bytes must fit, so it may be at most 247.
void StoreGlyph(TBuf& image, int addr, const GlyphBytes& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        image[static_cast<std::size_t>(addr) + i] = bytes[i];
}

std::vector<AdjacentPair> FindAdjacentPairs(const TDots& dots)
{
    std::vector<AdjacentPair> pairs;
    for (int row = 1; row <= Rows; ++row) {
        // Stops at column 8 so that column + 1 stays in the grid. Dots on in columns 3, 4 and 5
        // give two pairs, starting at 3 and 4.
        for (int column = 1; column < Columns; ++column) {
            if (dots(row, column) && dots(row, column + 1))
                pairs.push_back({row, column});
        }
    }
    return pairs;
}

TDots DotsInPairs(const std::vector<AdjacentPair>& pairs)
{
    TDots marked;
    for (const AdjacentPair& pair : pairs) {
        marked.set(pair.row, pair.column, true);
        marked.set(pair.row, pair.column + 1, true);
    }
    return marked;
}

std::vector<std::string> HexDumpLines(const TBuf& image)
{
    constexpr std::size_t BytesPerLine = 8;
    std::vector<std::string> lines;
    lines.reserve(ImageSize / BytesPerLine + 1);
    for (std::size_t offset = 0; offset < ImageSize; offset += BytesPerLine) {
        // Four characters for the offset, three for each byte and one for the terminating null: 29
        // in all, of which 28 are kept.
        char line[4 + 3 * BytesPerLine + 1];
        int length = std::snprintf(line, sizeof line, "%02X: ", static_cast<unsigned>(offset));
        for (std::size_t i = 0; i < BytesPerLine; ++i)
            length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "%02X ",
                                    static_cast<unsigned>(image[offset + i]));
        lines.emplace_back(line, static_cast<std::size_t>(length));
    }
    lines.emplace_back();
    return lines;
}

} // namespace rm4
