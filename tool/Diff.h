// Comparing two images glyph by glyph.
#pragma once

#include "image/FontImage.h"

#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

struct ImageDiff {
    std::vector<int> slots; // slots whose bytes differ, in order
    bool tail = false; // bytes 252 to 255 differ
    bool empty() const { return slots.empty() && !tail; }
};

ImageDiff DiffImages(const TBuf& a, const TBuf& b);

// Each differing slot as the two glyphs side by side and a grid of the
// changes ('+' set only in B, '-' set only in A), then the trailing bytes
// when they differ, how the chips differ past the image when pastImage
// says so, and a closing summary. Empty when nothing differs.
std::string FormatDiff(const std::string& nameA, const TBuf& a, const std::string& nameB, const TBuf& b, bool ascii,
                       std::string_view pastImage = {});

} // namespace rm4
