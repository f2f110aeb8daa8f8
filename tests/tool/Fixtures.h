// Images the tool's tests share.
#pragma once

#include "image/FontImage.h"

#include <cstdint>
#include <random>
#include <vector>

namespace rm4::test {

// Every slot empty with its end mark: what the tool accepts without a word.
inline TBuf CleanImage()
{
    TBuf image{};
    for (int slot = 0; slot < SlotCount; ++slot)
        image[static_cast<std::size_t>(slot * SlotSize + SlotSize - 1)] = 0x01;
    return image;
}

inline TBuf RandomImage(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    TBuf image{};
    for (std::uint8_t& b : image)
        b = static_cast<std::uint8_t>(byte(random));
    return image;
}

// Bytes for record files of any size.
inline std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

} // namespace rm4::test
