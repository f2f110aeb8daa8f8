// The image against other reads of the same chip, dot by dot: the dots a
// restorer has to decide by eye after combining the reads of a fading chip.
#pragma once

#include "image/FontImage.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace rm4 {

// A dot of a slot whose bit some reads give otherwise than the image.
struct DotDoubt {
    DotPos dot;
    bool on = false; // its bit in the image
    std::vector<std::size_t> reads; // the reads that give the other value, by index
    friend bool operator==(const DotDoubt&, const DotDoubt&) = default;
};

// The doubts of a slot, row by row and left to right. Every bit of the
// slot counts: the disabled dots' bits and the mark too.
std::vector<DotDoubt> SlotDoubts(const TBuf& image, std::span<const TBuf> reads, int slot);

// "row 4, column 4: on here, off in read3.bin, read5.bin": names holds the
// names of the reads, by index.
std::string DescribeDoubt(const DotDoubt& doubt, std::span<const std::string> names);

} // namespace rm4
