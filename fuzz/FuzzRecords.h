// Shared by the record-file fuzz targets.
#pragma once

#include "tool/HexRecords.h"
#include "tool/ToolErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace rm4 {

// The first input byte picks the chip size and the fill byte, the rest is
// the file. A reader must either reject the text with a FormatError or
// give exactly `size` bytes, which its writer turns into a file that reads
// back to the same bytes.
template <typename Reader, typename Writer>
void CheckRecordReader(const std::uint8_t* data, std::size_t size, Reader read, Writer write)
{
    if (size == 0)
        return;
    constexpr std::size_t Sizes[] = {ImageSize, 512, 2048, MaxChipSize};
    const std::size_t chipSize = Sizes[data[0] & 3];
    const auto fill = static_cast<std::uint8_t>(data[0] & 0xF0);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ChipContents chip;
    try {
        chip = read(text, chipSize, fill);
    } catch (const FormatError&) {
        return;
    }
    if (chip.bytes.size() != chipSize || chip.unset > chipSize || chip.unsetInImage > chip.unset)
        std::abort();
    const ChipContents again = read(write(chip.bytes), chipSize, static_cast<std::uint8_t>(~fill));
    if (again.bytes != chip.bytes || again.unset != 0)
        std::abort();
}

} // namespace rm4
