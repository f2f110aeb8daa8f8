#include "image/ImageFile.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rm4 {

ImageIoError::ImageIoError(const std::string& message, int code)
    : std::runtime_error(message)
    , code_(code)
{
}

std::string IoErrorMessage(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return IoMessage::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTDIR:
    case EISDIR: return IoMessage::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EIO: return IoMessage::DiskFull;
    case ENAMETOOLONG: return IoMessage::InvalidFilename;
    case EMFILE:
    case ENFILE: return IoMessage::TooManyOpenFiles;
    case EFBIG: return IoMessage::FileTooLarge;
    default: return std::generic_category().message(errnoValue);
    }
}

namespace {

[[noreturn]] void ThrowErrno(int errnoValue) { throw ImageIoError(IoErrorMessage(errnoValue), errnoValue); }

// Owns a file descriptor; closes it on every path out.
class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd)
    {
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so that a failing close (delayed write errors on some file
    // systems) is reported instead of lost.
    void closeChecked()
    {
        const int fd = std::exchange(fd_, -1);
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
            ThrowErrno(errno);
    }

private:
    int fd_;
};

Fd OpenOrThrow(const std::string& path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowErrno(errno);
    return Fd(fd);
}

// Reads until count bytes are in or the file ends; returns how many came.
std::size_t ReadFully(int fd, std::uint8_t* data, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, data + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void WriteFully(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (put == 0)
            ThrowErrno(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void SyncOrThrow(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

// Opens for reading; a directory opens on Linux but cannot be read as a file.
Fd OpenForReading(const std::string& path)
{
    Fd file = OpenOrThrow(path, O_RDONLY);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        ThrowErrno(errno);
    if (S_ISDIR(info.st_mode))
        ThrowErrno(EISDIR);
    return file;
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a path finally names, following symbolic links (also dangling
// ones, so that saving through a link creates its target and keeps it).
std::string ResolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            ThrowErrno(errno);
        const std::string next(target, static_cast<std::size_t>(length));
        if (next.front() == '/') {
            path = next;
        } else {
            path = DirectoryOf(path);
            path += '/';
            path += next;
        }
    }
    ThrowErrno(ELOOP);
}

// Creates a new, empty file beside the target under an unused name. The
// name is short and fixed in form, so a target name near the length limit
// still leaves room for it.
Fd CreateTemporaryBeside(const std::string& target, std::string& tempPath)
{
    static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Alphabet - 2);
    const std::string directory = DirectoryOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".rm4save-";
        for (int i = 0; i < 8; ++i)
            name += Alphabet[pick(entropy)];
        tempPath = directory;
        tempPath += '/';
        tempPath += name;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return Fd(fd);
        if (errno != EEXIST && errno != EINTR)
            ThrowErrno(errno);
    }
    ThrowErrno(EEXIST);
}

void SyncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename itself succeeded; a folder we cannot open is not worth failing for
    Fd owner(fd);
    SyncOrThrow(owner.get());
}

void WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    Fd file = OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    WriteFully(file.get(), bytes);
    file.closeChecked();
}

// Saves over an existing file whose folder does not let us create the
// temporary file: the bytes are written over the old ones first and only
// then is the file cut to length, so a failing write never empties it.
void OverwriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    Fd file = OpenOrThrow(path, O_WRONLY);
    WriteFully(file.get(), bytes);
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)
        ThrowErrno(errno);
    SyncOrThrow(file.get());
    file.closeChecked();
}

} // namespace

TBuf LoadImageFile(const std::string& path)
{
    Fd file = OpenForReading(path);
    // Read into a separate area and copy it out only once it is complete:
    // returning the area itself would let the compiler read straight into
    // the caller's image, which a short file would then leave half-filled.
    TBuf area{};
    if (ReadFully(file.get(), area.data(), area.size()) < area.size())
        throw ImageIoError(IoMessage::ReadPastEnd);
    return TBuf(area);
}

void SaveImageFile(const std::string& path, const TBuf& image) { SaveFileBytes(path, image); }

std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    Fd file = OpenForReading(path);
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 16384> chunk{};
    for (;;) {
        const std::size_t got = ReadFully(file.get(), chunk.data(), chunk.size());
        if (bytes.size() + got > maxBytes)
            throw ImageIoError(IoMessage::FileTooLarge, EFBIG);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk.size())
            return bytes;
    }
}

void SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        ThrowErrno(ENOENT);
    const std::string target = ResolveLinks(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        ThrowErrno(errno);
    if (exists && S_ISDIR(old.st_mode))
        ThrowErrno(EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        WriteInPlace(target, bytes);
        return;
    }
    if (exists) {
        // Judge write permission exactly as an in-place save would, so that
        // the rename never gets around a file's read-only bit.
        OpenOrThrow(target, O_WRONLY);
    }

    std::string tempPath;
    Fd temp;
    try {
        temp = CreateTemporaryBeside(target, tempPath);
    } catch (const ImageIoError& error) {
        const int code = error.code();
        if (exists && (code == EACCES || code == EPERM)) {
            OverwriteInPlace(target, bytes);
            return;
        }
        throw;
    }

    try {
        WriteFully(temp.get(), bytes);
        if (exists) {
            if (::fchmod(temp.get(), old.st_mode & 07777) != 0)
                ThrowErrno(errno);
            // Keep the owner when we may (saving as root over a user's file);
            // not being allowed to is no reason to fail.
            if (::fchown(temp.get(), old.st_uid, old.st_gid) != 0) {}
        }
        SyncOrThrow(temp.get());
        temp.closeChecked();
        if (::rename(tempPath.c_str(), target.c_str()) != 0)
            ThrowErrno(errno);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    SyncDirectory(DirectoryOf(target));
}

} // namespace rm4
