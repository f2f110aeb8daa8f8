// Reading and writing image files. Every failure is an ImageIoError whose
// message is one of a few fixed texts the user sees, or the system's own
// description of an error none of them fits.
#pragma once

#include "image/FontImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rm4 {

namespace io_message {
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* AccessDenied = "Access denied";
inline constexpr const char* ReadPastEnd = "Read past end of file";
inline constexpr const char* DiskFull = "Disk Full";
inline constexpr const char* InvalidFilename = "Invalid filename";
inline constexpr const char* TooManyOpenFiles = "Too many open files";
inline constexpr const char* FileTooLarge = "File too large";
inline constexpr const char* FileLocked = "File locked by another program";
inline constexpr const char* TimedOut = "Timed out";
} // namespace io_message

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

// Whether a user's text can name a file: no file system takes a NUL in a
// name, and the system would cut the name there and reach another file.
// Every read and save refuses such a name with "Invalid filename" before
// it touches anything.
bool IsValidFileName(std::string_view path);

// Inputs are opened without blocking and their type checked before they are
// read, so nothing can hang: a folder is "Access denied", a socket fails at
// once, a FIFO without a writer reads as empty, a pipe, FIFO or terminal
// that gives nothing for PipeWaitMs fails with the system's message, and
// one that is not over within InputWaitMs in all (a slow trickle) fails
// with "Timed out".
inline constexpr int PipeWaitMs = 500;
inline constexpr int InputWaitMs = 10000;

// The first 256 bytes of the file. A shorter file fails with
// "Read past end of file"; a longer one is accepted.
TBuf LoadImageFile(const std::string& path);

// Writes the 256 bytes of the image; see SaveFileBytes.
void SaveImageFile(const std::string& path, const TBuf& image);

// The whole file, at most maxBytes long ("File too large" beyond).
std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t maxBytes);

// The open descriptor an output path names: "-" and "/dev/stdout" name 1,
// "/dev/stderr" 2, "/dev/fd/N" and "/proc/self/fd/N" name N, and any other
// path names the descriptor open for writing on the very file it resolves
// to (same device and inode), however it is spelled: "/dev//stdout", a
// link to /dev/stderr. Nothing for any other path.
std::optional<int> DescriptorNamed(std::string_view path);

// The largest existing file a save writes over in place (it keeps the old
// contents to put them back on failure); a larger one is "File too large".
inline constexpr std::size_t InPlaceLimit = std::size_t{16} << 20;

// How long a save waits for a file that another program keeps locked (see
// SaveFileBytes) before it fails with "File locked by another program".
inline constexpr int LockWaitMs = 10000;

// Saves the bytes so that the target holds exactly its old bytes or exactly
// the new ones, whatever fails, and keeps what the user had:
// - A path naming an open descriptor (see DescriptorNamed) is written
//   through that descriptor: nothing the shell set up is replaced or
//   truncated, append mode is honoured, pipes work.
// - A new name, or a regular file with a single link, owned by the saving
//   user, whose permission bits, group, extended attributes (ACLs
//   included) and inode flags can all be given to a new file, in a folder
//   that lets a file be created and renamed there, saved by a process that
//   sees every attribute the file may have (one with CAP_SYS_ADMIN: the
//   "trusted" ones are hidden from others, and a rename would lose them
//   unseen): the bytes go to a temporary file beside
//   it, which is synced and renamed over the target. The temporary file
//   has no name until then where the file system allows (O_TMPFILE), so a
//   program killed meanwhile leaves nothing; a new name is then made by
//   linking it there, which never replaces a file that appeared meanwhile.
// - Any other regular file is written in place, as a plain save would be:
//   its old contents (up to InPlaceLimit) are kept, and any failure to
//   write, cut or sync puts them back, synced, before the error is thrown.
//   They are also copied to NAME.rm4old beside the file (or into
//   ~/.local/state/rm4fontzudez where that folder takes no new file),
//   synced before the file is touched and removed once it is synced, so
//   that a save killed halfway leaves them on disk; where they cannot be
//   put back after a failure, the error names that copy. A file the saver
//   may write but not read is written as a plain save would write it, its
//   old contents unknown and so not kept.
// - FIFOs and devices are written in place; a FIFO without a reader fails
//   at once.
// An existing regular file is locked (flock, exclusive) for the whole save
// and everything above is decided under the lock, so that two saves of one
// file take turns and the file ends with the bytes of one of them; a save
// that waited for a file another save renamed over starts again on the new
// one. Symbolic links are followed by the kernel and stay links. A file the
// user may not write to fails with "Access denied" before anything is
// written. The error thrown is the first one met.
void SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the
// temporary file of a save in progress, or put back the old bytes of a
// save in place, and then let the signal end the program as before; a
// signal ignored when this is called stays ignored. SIGXFSZ is ignored, so
// that a write beyond the file size limit fails with "File too large" and
// the save puts everything back, instead of ending the program. For the
// programs' main, first thing.
void InstallSaveCleanup();

} // namespace rm4
