// Shared by the record-file fuzz targets.
#pragma once

#include "tool/HexRecords.h"
#include "tool/ToolErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The first input byte picks the chip size and the fill byte, the rest is
// the file. A reader must either reject the text with a FormatError or
// give exactly `chip` bytes, which its writer turns into a file that reads
// back to the same bytes.
template <typename Reader, typename Writer>
void CheckRecordReader(const std::uint8_t* data, std::size_t size, Reader read, Writer write)
{
    if (size == 0)
        return;
    constexpr std::size_t Chips[] = {256, 512, 2048, rm4::MaxChipSize};
    const std::size_t chip = Chips[data[0] & 3];
    const auto fill = static_cast<std::uint8_t>(data[0] & 0xF0);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    rm4::ChipData chipData;
    try {
        chipData = read(text, chip, fill);
    } catch (const rm4::FormatError&) {
        return;
    }
    if (chipData.bytes.size() != chip || chipData.unset > chip || chipData.unsetInImage > chipData.unset)
        std::abort();
    const rm4::ChipData again = read(write(chipData.bytes), chip, static_cast<std::uint8_t>(~fill));
    if (again.bytes != chipData.bytes || again.unset != 0)
        std::abort();
}
