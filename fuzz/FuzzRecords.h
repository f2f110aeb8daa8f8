// Shared by the record-file fuzz targets.
#pragma once

#include "tool/Chip.h"
#include "tool/HexRecords.h"
#include "tool/ToolErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace rm4 {

// The first input byte is the fill byte, the rest is the file. A reader
// must either reject the text with a FormatError or give a chip from the
// image's size to the largest, ending on a byte the file gives; filled up,
// its writer turns it into a file that reads back to the same bytes, all
// of them given. Written as it was read, in its own layout, the chip reads
// back the same, leaving out the same addresses, in the same layout.
template <typename Reader, typename Writer, typename LayoutWriter>
void CheckRecordReader(const std::uint8_t* data, std::size_t size, Reader read, Writer write,
                       LayoutWriter writeInLayout)
{
    if (size == 0)
        return;
    const std::uint8_t fill = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ChipContents chip;
    RecordLayout layout;
    try {
        chip = read(text, layout);
    } catch (const FormatError&) {
        return;
    }
    RecordLayout layoutAgain;
    const ChipContents same = read(writeInLayout(chip, layout), layoutAgain);
    if (same.bytes != chip.bytes || same.given != chip.given || !(layoutAgain == layout))
        std::abort();
    if (chip.size() < ImageSize || chip.size() > MaxChipSize || chip.given.size() != chip.size()
        || (chip.size() > ImageSize && !chip.given.back()))
        std::abort();
    const std::vector<std::uint8_t> bytes = FitChip(chip, chip.size(), fill);
    const ChipContents again = read(write(bytes), layoutAgain);
    if (again.bytes != bytes || again.missing(0, again.size()) != 0)
        std::abort();
}

} // namespace rm4
