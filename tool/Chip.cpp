/*
 * Works on a chip held as two parallel lists, the bytes and a flag for each telling whether the
 * file gave it. The flag counts as much as the value, because an address left out still has a byte
 * stored. ChipImage relies on missing() to prove the image complete before copying, and
 * BytesPastImage gathers the counts that DescribePastImage puts into words. FitChip turns gaps
 * into real bytes and refuses a cut that would drop data.
 */
#include "tool/Chip.h"

#include "tool/Text.h"
#include "tool/ToolErrors.h"

#include <algorithm>

namespace rm4 {

std::size_t ChipContents::missing(std::size_t from, std::size_t to) const
{
    if (from >= to)
        return 0;
    const std::size_t end = std::min(to, given.size());
    // With 300 bytes held, a request for 0 to 400 counts 100 here and then adds the gaps among the
    // 300. One for 350 to 400 gives 50 and returns before the iterators, which would run
    // backwards.
    const std::size_t beyond = to - std::max(from, end); // past the chip: given by nobody
    if (from >= end)
        return beyond;
    return beyond
        + static_cast<std::size_t>(std::count(given.begin() + static_cast<std::ptrdiff_t>(from),
                                              given.begin() + static_cast<std::ptrdiff_t>(end), false));
}

ChipContents WholeChip(std::vector<std::uint8_t> bytes)
{
    ChipContents chip;
    chip.given.assign(bytes.size(), true);
    chip.bytes = std::move(bytes);
    return chip;
}

TBuf ChipImage(const ChipContents& chip)
{
    const std::size_t left = chip.missing(0, ImageSize);
    if (left != 0) {
        throw FormatError(
            Concat("the records give only ", std::to_string(ImageSize - left), " of the 256 bytes of the image"));
    }
    // Nothing missing also means at least 256 bytes are held, since missing() counts addresses
    // beyond the end, so the copy stays in range.
    TBuf image{};
    std::copy_n(chip.bytes.begin(), ImageSize, image.begin());
    return image;
}

PastImage BytesPastImage(const ChipContents& chip, std::uint8_t fill)
{
    PastImage past;
    past.size = chip.size() > ImageSize ? chip.size() - ImageSize : 0;
    past.fill = fill;
    // Walking down from the last byte means the final hit recorded is the lowest address. A bare
    // image never enters the loop.
    for (std::size_t at = chip.size(); at-- > ImageSize;) {
        if (chip.given[at] && chip.bytes[at] != fill) {
            ++past.notFill;
            past.firstNotFill = at;
        }
    }
    return past;
}

std::string DescribePastImage(const PastImage& past)
{
    if (past.notFill == 0)
        return {};
    // The order of these cases matters: a single byte past the image that differs has notFill
    // equal to both size and 1, so it would fit the two later cases as well.
    if (past.size == 1)
        return Concat("the one byte past the image is not $", HexText(past.fill, 2));
    if (past.notFill == past.size)
        return Concat("none of the ", std::to_string(past.size), " bytes past the image is $", HexText(past.fill, 2));
    if (past.notFill == 1)
        return Concat("1 of the ", std::to_string(past.size), " bytes past the image is not $", HexText(past.fill, 2),
                      ": the one at ", ChipAddress(past.firstNotFill));
    return Concat(std::to_string(past.notFill), " of the ", std::to_string(past.size),
                  " bytes past the image are not $", HexText(past.fill, 2), ", the first at ",
                  ChipAddress(past.firstNotFill));
}

std::string CompareBytesPastImage(const ChipContents& a, const ChipContents& b)
{
    // Equal sizes are settled first, as the loop below uses one index for both chips.
    if (a.size() != b.size())
        return Concat("A has ", std::to_string(a.size()), " bytes, B ", std::to_string(b.size()));
    std::size_t differ = 0;
    std::size_t first = 0;
    for (std::size_t at = a.size(); at-- > ImageSize;) {
        // A gap differs from a given byte even when both store 0.
        if (a.given[at] != b.given[at] || a.bytes[at] != b.bytes[at]) {
            ++differ;
            first = at;
        }
    }
    if (differ == 0)
        return {};
    return Concat(std::to_string(differ), differ == 1 ? " byte differs" : " bytes differ", ", the first at ",
                  ChipAddress(first));
}

std::vector<std::uint8_t> FitChip(const ChipContents& chip, std::size_t size, std::uint8_t fill)
{
    std::vector<std::uint8_t> bytes(size, fill);
    for (std::size_t at = 0; at < std::min(size, chip.size()); ++at) {
        if (chip.given[at])
            bytes[at] = chip.bytes[at];
    }
    // Only the part cut off is tested here; gaps in it hold no data and pass.
    for (std::size_t at = size; at < chip.size(); ++at) {
        if (chip.given[at] && chip.bytes[at] != fill) {
            throw FormatError(Concat("cutting it to ", std::to_string(size), " bytes would lose the byte $",
                                     HexText(chip.bytes[at], 2), " at ", ChipAddress(at), " (only $", HexText(fill, 2),
                                     " may be left out)"));
        }
    }
    return bytes;
}

std::string ChipAddress(std::size_t address) { return Concat("$", HexText(address, 4)); }

} // namespace rm4
