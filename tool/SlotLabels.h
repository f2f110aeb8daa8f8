// Where the slots and the tail lie in the image, and the texts the tool
// names a slot by, built from the core's labels.
#pragma once

#include "image/FontImage.h"

#include <cstddef>
#include <string>

namespace rm4 {

// The offset of a slot's first byte.
constexpr int SlotAddr(int slot) { return slot * SlotSize; }

// The tail: the bytes after the last slot, $FC to $FF.
inline constexpr std::size_t TailStart = static_cast<std::size_t>(SlotAddr(SlotCount)); // 252
inline constexpr std::size_t TailSize = ImageSize - TailStart;

// "slot 5 ($2D, 00.101, it H ;, us H #)"
std::string SlotTitle(int slot);

// "$2D  H ; | H #": the offset and the Italian and US characters.
std::string SlotHeading(int slot);

// The tail's bytes in hexadecimal, a blank between them: "00 00 00 7E".
std::string TailBytes(const TBuf& image);

} // namespace rm4
