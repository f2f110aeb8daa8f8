#include "image/ImageFile.h"

#include "image/PosixIo.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace rm4 {

ImageIoError::ImageIoError(const std::string& message, int code)
    : std::runtime_error(message)
    , code_(code)
{
}

std::string IoErrorMessage(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return io_message::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTDIR:
    case EISDIR: return io_message::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EIO: return io_message::DiskFull;
    case ENAMETOOLONG: return io_message::InvalidFilename;
    case EMFILE:
    case ENFILE: return io_message::TooManyOpenFiles;
    case EFBIG: return io_message::FileTooLarge;
    case ETIMEDOUT: return io_message::TimedOut;
    default: return std::generic_category().message(errnoValue);
    }
}

bool IsValidFileName(std::string_view path) { return path.find('\0') == std::string_view::npos; }

void RequireValidFileName(std::string_view path)
{
    if (!IsValidFileName(path))
        throw ImageIoError(io_message::InvalidFilename, EINVAL);
}

namespace {

// An input opened without blocking, so that a FIFO without a writer cannot
// hold the open up, and how long reading it may take.
struct Input {
    Fd file;
    InputLimit limit;
};

// A folder opens on Linux but is no file to read.
Input OpenForReading(const std::string& path)
{
    RequireValidFileName(path);
    Fd file = OpenOrThrow(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        ThrowErrno(errno);
    if (S_ISDIR(info.st_mode))
        ThrowErrno(EISDIR);
    return {std::move(file), S_ISREG(info.st_mode) ? InputLimit::none() : InputLimit::forStream()};
}

} // namespace

TBuf LoadImageFile(const std::string& path)
{
    const Input input = OpenForReading(path);
    // Read into a separate area and copy it out only once it is complete:
    // returning the area itself would let the compiler read straight into
    // the caller's image, which a short file would then leave half-filled.
    TBuf area{};
    if (ReadFully(input.file.get(), area.data(), area.size(), input.limit) < area.size())
        throw ImageIoError(io_message::ReadPastEnd);
    return TBuf(area);
}

void SaveImageFile(const std::string& path, const TBuf& image) { SaveFileBytes(path, image); }

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    const Input input = OpenForReading(path);
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 16384> chunk{};
    for (;;) {
        const std::size_t got = ReadFully(input.file.get(), chunk.data(), chunk.size(), input.limit);
        if (bytes.size() + got > maxBytes)
            throw ImageIoError(io_message::FileTooLarge, EFBIG);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk.size())
            return bytes;
    }
}

} // namespace rm4
