// Reading and writing image files. Every failure is an ImageIoError whose
// message is one of a few fixed texts the user sees.
#pragma once

#include "image/FontImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace rm4 {

namespace IoMessage {
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* AccessDenied = "Access denied";
inline constexpr const char* ReadPastEnd = "Read past end of file";
inline constexpr const char* DiskFull = "Disk Full";
inline constexpr const char* InvalidFilename = "Invalid filename";
inline constexpr const char* TooManyOpenFiles = "Too many open files";
inline constexpr const char* FileTooLarge = "File too large";
} // namespace IoMessage

// An input/output failure. what() is the fixed text shown to the user;
// code() is the errno behind it, or 0 when the file itself was at fault.
class ImageIoError : public std::runtime_error {
public:
    explicit ImageIoError(const std::string& message, int code = 0);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// The fixed text for an errno value; errors without one of their own get
// the system's description of the errno.
std::string IoErrorMessage(int errnoValue);

// The first 256 bytes of the file. A shorter file fails with
// "Read past end of file"; a longer one is accepted.
TBuf LoadImageFile(const std::string& path);

// Writes the 256 bytes of the image; see SaveFileBytes.
void SaveImageFile(const std::string& path, const TBuf& image);

// The whole file, at most maxBytes long ("File too large" beyond).
std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t maxBytes);

// Replaces the file with the bytes without ever leaving a half-written
// file: the bytes go to a new temporary file in the same folder, which is
// flushed and then renamed over the target, keeping the old permission
// bits. A symbolic link is followed and kept. An existing file that may not
// be opened for writing fails with "Access denied" before anything is
// written. A target that is not a regular file (a device, a FIFO) is
// written in place. On failure the old file is untouched and no temporary
// file is left behind.
void SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace rm4
