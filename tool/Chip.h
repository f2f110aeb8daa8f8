// The contents of an EPROM that holds the image: the 256 bytes at its start
// and, on a larger chip, the padding after them.
#pragma once

#include "image/FontImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rm4 {

// The largest chip the record writers can address with 16 bits.
inline constexpr std::size_t MaxChipSize = 0x10000;

// A chip's bytes as read from a file. Addresses the file does not give
// keep the fill byte the reader was given.
struct ChipContents {
    std::vector<std::uint8_t> bytes;
    std::size_t unset = 0; // bytes the file did not give
    std::size_t unsetInImage = 0; // of those, how many in the image at the start
};

} // namespace rm4
