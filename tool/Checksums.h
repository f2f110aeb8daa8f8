// The checksums EPROM programmers show for a chip's contents.
#pragma once

#include <cstdint>
#include <span>

namespace rm4 {

// The sum of all bytes, modulo 65536.
std::uint16_t ByteSum(std::span<const std::uint8_t> bytes);

// CRC-32 as zip, PNG and most programmers compute it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

} // namespace rm4
