// Reading the file Load chose, without freezing the windows.
#pragma once

#include "tool/ChipFile.h"

#include <string>

namespace rm4 {

// The file read as rm4font reads it, by its contents (ReadChipFileByContents).
// A pipe, FIFO, terminal or device may take its time, up to the core's
// limit for a whole input: it is read on a worker thread while the event
// loop goes on, so that the windows repaint and timers fire, with every
// user input and window closing dropped and a busy pointer shown until the
// read is done. A regular file is read at once. Throws as the reader does;
// a failed read changes nothing.
ChipFile ReadFileToLoad(const std::string& path);

} // namespace rm4
