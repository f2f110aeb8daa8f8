// The contents of an EPROM that holds the image: the 256 bytes at its start
// and, on a larger chip, whatever follows them. Every subcommand reads a
// file as a chip and takes the image from its start.
#pragma once

#include "image/FontImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rm4 {

// The largest chip kept whole (a 128-Mbit flash part, far beyond any EPROM
// the machine took); the save of a file that large still keeps it. A
// raw file beyond it is read for its image alone.
inline constexpr std::size_t MaxChipSize = std::size_t{16} << 20;

// A chip's bytes as a file gives them, from its first byte: raw binary as
// it is, a record file from its base up to the last byte it gives. Never shorter than the
// image. A record file may leave addresses out: those bytes are 0 and
// marked as not given.
struct ChipContents {
    std::vector<std::uint8_t> bytes;
    std::vector<bool> given; // as long as bytes

    std::size_t size() const { return bytes.size(); }
    // How many of the bytes from `from` up to `to` the file left out; those
    // past the chip's end count too.
    std::size_t missing(std::size_t from, std::size_t to) const;
};

// A chip that gives every one of these bytes.
ChipContents WholeChip(std::vector<std::uint8_t> bytes);

// The image at the start of the chip. A FormatError when the file leaves
// any of its bytes out.
TBuf ChipImage(const ChipContents& chip);

// The bytes after the image, against the byte an unused part of the chip
// should hold (an erased EPROM's $FF, say).
struct PastImage {
    std::size_t size = 0; // bytes after the image; 0 for a bare image
    std::uint8_t fill = 0xFF;
    std::size_t notFill = 0; // of them, given and not the fill byte
    std::size_t firstNotFill = 0; // the address of the first of those
};
PastImage BytesPastImage(const ChipContents& chip, std::uint8_t fill);

// "5 of the 1792 bytes past the image are not $FF, the first at $0400";
// empty when all of them are.
std::string DescribePastImage(const PastImage& past);

// How the bytes after the image of two chips differ: "A has 2048 bytes,
// B 256" or "5 bytes differ, the first at $0400"; empty when they do not.
std::string CompareBytesPastImage(const ChipContents& a, const ChipContents& b);

// The chip as `size` bytes: what the file left out, and the padding up to
// size, hold the fill byte. A size below the chip's leaves out the bytes
// after it, which must then all be left out of the file or be the fill
// byte: anything else throws a FormatError instead of losing data.
std::vector<std::uint8_t> FitChip(const ChipContents& chip, std::size_t size, std::uint8_t fill);

// "$0400": an address on a chip.
std::string ChipAddress(std::size_t address);

} // namespace rm4
