/*
 * Joins the core's labels for one slot into a full title or a short heading, and writes the bytes
 * behind the last slot as hexadecimal text.
 */
#include "tool/SlotLabels.h"

#include "image/CodeLabels.h"
#include "tool/Text.h"

namespace rm4 {

std::string SlotTitle(int slot)
{
    return Concat("slot ", std::to_string(slot), " (", AddressLabel(SlotAddr(slot), false), ", ", CodeLabel(slot),
                  ", it ", CharItalian(slot), ", us ", CharUs(slot), ")");
}

std::string SlotHeading(int slot)
{
    return Concat(AddressLabel(SlotAddr(slot), false), "  ", CharItalian(slot), " | ", CharUs(slot));
}

std::string TailBytes(const TBuf& image)
{
    std::string text;
    // i is an offset in the whole image, so the byte at TailStart is the one without a blank
    // before it.
    for (std::size_t i = TailStart; i < ImageSize; ++i)
        text += Concat(i > TailStart ? " " : "", HexText(image[i], 2));
    return text;
}

} // namespace rm4
