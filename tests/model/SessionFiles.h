// The files the dialogs of a random session choose from: good images, a
// chip-sized file, files too short, a FIFO, paths that cannot be read or
// written for each of the fixed reasons, and places to save to. They are made afresh for every session.
#pragma once

#include "tests/model/EditorModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rm4::model {

enum Spot : int {
    FontBin, // an image of good glyphs
    WildBin, // 256 random bytes: adjacent dots, disabled dots on, marks missing
    LongBin, // 300 random bytes
    ShortBin, // 255 bytes: "Read past end of file"
    EmptyBin, // no bytes at all
    NoNameBin, // missing until saved
    SavedBin, // missing until saved
    OddName, // "odd\name.bin", missing until saved: its name part is "name.bin"
    Folder, // a folder: "Access denied"
    InsideFile, // a path through a file: "Access denied"
    MissingFolder, // a path into a missing folder: "File not found"
    LongName, // a name too long: "Invalid filename"
    Unwritable, // in a folder no one may create files in: "Access denied" on saving
    DevFull, // /dev/full: reads zeros, writing gives "Disk Full"
    ChipBin, // "chip[*].bin", 2048 random bytes as a chip holds them: the first 256 load
    Fifo, // a FIFO nobody writes or reads: loads as empty, saving finds no reader
    ChipHex, // a chip of 2048 random bytes as Intel HEX in the programmer's layout
    SavedHex, // "saved.hex", missing until saved
    SpotCount
};

const char* SpotName(int spot);

// Creates the files in the folder dir, their contents drawn from seed, and
// returns what the model knows of each spot.
std::vector<FileSpot> CreateSessionFiles(const std::string& dir, std::uint64_t seed);

// The text of an Intel HEX file of the bytes from address 0: 16 bytes to a
// record with LF line ends, as rm4font writes it, or in the programmer's
// layout: an address record first, 32 bytes to a record, CR LF.
std::string IntelHexText(const std::vector<std::uint8_t>& bytes, bool programmerLayout);

} // namespace rm4::model
