// What rm4font asks of its drawing module, librm4draw.so: a description of
// a picture in, the bytes of a PNG file out. The module links Qt's GUI part
// and rm4font loads it only for the subcommands that draw, so that the
// others start without loading Qt at all. This header holds no Qt, for
// rm4font's side; both sides are built together from it.
#pragma once

#include "image/FontImage.h"
#include "image/GlyphGrid.h"

#include <array>
#include <string>
#include <vector>

namespace rm4 {

// A slot's cell on a sheet: the picture of the slot (SlotPicture) under its
// heading ("$2D  H ; | H #") and its code label ("00.101").
struct SheetCell {
    GlyphGrid picture{};
    std::string heading{};
    std::string code{};
};

// All 28 slots' cells, seven across, under a title. Scale 1 draws dots 11
// pixels wide.
struct SheetRequest {
    std::string title{};
    std::array<SheetCell, SlotCount> cells{};
    int scale = 1;
};

// A printed page: the pictures of the glyphs that come out on the paper
// (PrintedPictures), line by line, in ink.
struct PageRequest {
    std::vector<std::vector<GlyphGrid>> lines{};
    int scale = 1;
};

// The largest picture drawn, decided before anything is allocated: 256 MB
// of pixels.
inline constexpr long long MaxPicturePixels = 64'000'000;

struct DrawnPng {
    enum class Outcome {
        Drawn, // png holds the file
        TooLarge, // over MaxPicturePixels; nothing was drawn
        NoMemory, // the picture or its file could not be allocated
        EncoderRefused, // Qt's PNG writer failed
    };
    Outcome outcome = Outcome::Drawn;
    int width = 0; // the picture's size in pixels, drawn or not
    int height = 0;
    std::string png{};
};

// What the module offers. Neither function throws; each makes the
// QGuiApplication that text needs when the process has none, and ends it.
struct DrawFunctions {
    int interfaceVersion;
    DrawnPng (*drawSheet)(const SheetRequest& request) noexcept;
    DrawnPng (*drawPage)(const PageRequest& request) noexcept;
};

// Raised whenever anything in this header changes, so that rm4font refuses
// a module built from another version of it.
inline constexpr int DrawInterfaceVersion = 1;

// The one symbol the module exports: a function of no arguments returning
// its DrawFunctions.
inline constexpr const char* DrawModuleEntry = "Rm4DrawFunctions";
using DrawModuleEntryFunction = const DrawFunctions* (*)();

} // namespace rm4
