// The save policy of SaveFileBytes (see ImageFile.h) and the signal handlers
// that keep it when the program is ended halfway through a save.
#include "image/ImageFile.h"

#include "image/PosixIo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rm4 {

namespace {

// ---- What the signal handlers clean up ------------------------------------

// One record for one save: the programs save one file at a time, on one
// thread.
enum Cleanup : int { NothingToClean, RemoveTemporary, PutBackOldBytes };

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "the signal handlers read these");
std::atomic<int> cleanup{NothingToClean};
// RemoveTemporary: the temporary file while it has a name.
char temporaryPath[PATH_MAX];
// PutBackOldBytes: the file written in place, its old contents, how far
// from its start they may have been overwritten or cut, and the copy of
// them on disk ("" when there is none), removed once they are back.
int inPlaceFd = -1;
const std::uint8_t* oldBytes = nullptr;
std::size_t oldSize = 0;
std::atomic<std::size_t> touchedEnd{0};
char recoveryPath[PATH_MAX];

constexpr std::array<int, 3> CleanupSignals{SIGINT, SIGTERM, SIGHUP};

sigset_t CleanupSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : CleanupSignals)
        sigaddset(&set, signal);
    return set;
}

// Holds the cleanup signals back while it lives, so that the cleanup record
// and the file system never disagree when one arrives.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld()
    {
        const sigset_t set = CleanupSignalSet();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t old_{};
};

// Writes the old bytes back over the part of the file that may have been
// changed, gives the file its old length again and syncs it; once that all
// worked the copy on disk is not needed any more. Only async-signal-safe
// calls: the signal handlers run it too. False when the old bytes could
// not all be put back.
bool PutBackInPlace() noexcept
{
    const std::size_t end = touchedEnd.load();
    std::size_t done = 0;
    while (done < end) {
        const ssize_t put = ::pwrite(inPlaceFd, oldBytes + done, end - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    struct stat info {};
    bool back = done == end && ::fstat(inPlaceFd, &info) == 0;
    if (back && info.st_size != static_cast<off_t>(oldSize))
        back = ::ftruncate(inPlaceFd, static_cast<off_t>(oldSize)) == 0;
    back = back && ::fsync(inPlaceFd) == 0;
    if (back && recoveryPath[0] != '\0')
        (void)::unlink(recoveryPath);
    return back;
}

extern "C" void CleanUpAndRaise(int signal)
{
    const int savedErrno = errno;
    switch (cleanup.exchange(NothingToClean)) {
    case RemoveTemporary: (void)::unlink(temporaryPath); break;
    case PutBackOldBytes: (void)PutBackInPlace(); break;
    default: break;
    }
    // The signal then does what it did before: it ends the program.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    (void)::sigaction(signal, &fallback, nullptr);
    (void)::raise(signal);
    errno = savedErrno;
}

// ---- Paths ----------------------------------------------------------------

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The file a path finally names, all links followed; nothing when it
// cannot be worked out.
std::optional<std::string> RealPath(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

void SyncDirectory(const std::string& directory)
{
    const int fd = OpenRetrying(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return; // the rename itself succeeded; a folder we cannot open is not worth failing for
    const Fd owner(fd);
    SyncOrThrow(owner.get());
}

// A short random text for file names.
std::string RandomSuffix()
{
    static constexpr std::string_view Alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += Alphabet[pick(entropy)];
    return suffix;
}

// ---- The temporary file ---------------------------------------------------

// A new, empty file in a folder, removed again unless it is given a name
// of its own. Where the file system allows it the file has no name until
// then (O_TMPFILE), so that a program killed meanwhile leaves nothing
// behind; elsewhere it has a short name of a fixed form (".rm4save-" and
// 8 letters or digits), so that a target name near the length limit still
// leaves room for it.
class TemporaryFile {
public:
    // Nothing, with errno set, when no file can be created in folder.
    static std::unique_ptr<TemporaryFile> create(const std::string& folder, mode_t mode)
    {
        // An unnamed file is named through its entry in /proc.
        if (::access("/proc/self/fd", X_OK) == 0) {
            const int fd = OpenRetrying(folder, O_TMPFILE | O_WRONLY, mode);
            if (fd >= 0)
                return std::unique_ptr<TemporaryFile>(new TemporaryFile(Fd(fd), {}));
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return nullptr;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string path = temporaryName(folder);
            if (path.size() >= sizeof temporaryPath) {
                errno = ENAMETOOLONG;
                return nullptr;
            }
            const CleanupSignalsHeld held;
            const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL, mode);
            if (fd >= 0) {
                std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
                cleanup = RemoveTemporary;
                return std::unique_ptr<TemporaryFile>(new TemporaryFile(Fd(fd), std::move(path)));
            }
            if (errno != EEXIST)
                return nullptr;
        }
        errno = EEXIST;
        return nullptr;
    }

    ~TemporaryFile()
    {
        if (path_.empty() || published_)
            return;
        const CleanupSignalsHeld held;
        (void)::unlink(path_.c_str());
        cleanup = NothingToClean;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return file_.get(); }

    // Syncs the file and, when it has a name, closes it, so that a failing
    // close (a write error some file systems report only then) is thrown
    // before anything is replaced.
    void finish()
    {
        SyncOrThrow(file_.get());
        if (!path_.empty())
            file_.closeChecked();
    }

    // Gives the file the name target, where nothing may exist yet: 0, or
    // the errno of the failure (EEXIST when the name is taken). With
    // removeOnSignal the signal handlers remove the file by that name
    // until its owner says otherwise.
    int publishAsNew(const std::string& target, bool removeOnSignal = false)
    {
        if (removeOnSignal && target.size() >= sizeof temporaryPath)
            return ENAMETOOLONG;
        const CleanupSignalsHeld held;
        if (path_.empty()) {
            if (::linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
                return errno;
        } else if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                return errno;
            // A file system without the flag: a link never replaces
            // anything either, and where links are not allowed a plain
            // rename is all there is.
            if (::link(path_.c_str(), target.c_str()) == 0)
                (void)::unlink(path_.c_str());
            else if (errno == EEXIST || ::rename(path_.c_str(), target.c_str()) != 0)
                return errno;
        }
        published_ = true;
        cleanup = NothingToClean;
        if (removeOnSignal) {
            std::memcpy(temporaryPath, target.c_str(), target.size() + 1);
            cleanup = RemoveTemporary;
        }
        return 0;
    }

    // Renames the file over target: 0, or the errno of the failure. An
    // unnamed file gets a temporary name first: a program killed between
    // the two steps leaves that one file, complete.
    int publishOver(const std::string& target)
    {
        // One hold for both steps keeps the time between them short.
        const CleanupSignalsHeld held;
        for (int attempt = 0; path_.empty(); ++attempt) {
            std::string path = temporaryName(DirectoryOf(target));
            if (path.size() >= sizeof temporaryPath)
                return ENAMETOOLONG;
            if (::linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
                cleanup = RemoveTemporary;
                path_ = std::move(path);
            } else if (errno != EEXIST || attempt == 100) {
                return errno;
            }
        }
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return errno;
        published_ = true;
        cleanup = NothingToClean;
        return 0;
    }

private:
    TemporaryFile(Fd file, std::string path)
        : file_(std::move(file))
        , path_(std::move(path))
    {
    }

    static std::string temporaryName(const std::string& folder) { return folder + "/.rm4save-" + RandomSuffix(); }

    std::string procPath() const { return "/proc/self/fd/" + std::to_string(file_.get()); }

    Fd file_;
    std::string path_; // empty while the file has no name
    bool published_ = false;
};

// ---- Extended attributes and inode flags ----------------------------------

// Reads a list or a value whose size the call reports: call(nullptr, 0)
// gives the size, call(buffer, size) fills it.
template <typename Call>
std::optional<std::vector<char>> ReadSized(Call call)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::vector<char> buffer(static_cast<std::size_t>(size));
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// The names of the file's extended attributes (ACLs included); nothing
// when they cannot be read. A file system without them has none.
std::optional<std::vector<std::string>> AttributeNames(int fd)
{
    std::optional<std::vector<char>> list
        = ReadSized([fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
    if (!list && errno == ENOTSUP)
        list.emplace();
    if (!list)
        return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list->size();) {
        const std::string name(list->data() + start);
        start += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// Whether this process is shown every extended attribute a file may have:
// those of the "trusted" namespace are hidden from all but a process with
// CAP_SYS_ADMIN in the first user namespace, and a rename would lose them
// unseen.
// Asked at every save: a process may give its privileges up.
bool SeesEveryAttribute()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> caps{};
    if (::syscall(SYS_capget, &header, caps.data()) != 0
        || (caps[CAP_SYS_ADMIN / 32].effective & (1U << (CAP_SYS_ADMIN % 32))) == 0)
        return false;
    // The first user namespace maps every id to itself.
    std::ifstream map("/proc/self/uid_map");
    unsigned long inside = 1;
    unsigned long outside = 1;
    unsigned long count = 0;
    return static_cast<bool>(map >> inside >> outside >> count) && inside == 0 && outside == 0 && count == 4294967295UL;
}

// The inode flags chattr sets that a new file can be given (immutable and
// append-only files are never written at all).
constexpr int CarriedFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL
    | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_DIRSYNC_FL | FS_TOPDIR_FL | FS_NOCOMP_FL | FS_NOCOW_FL | FS_DAX_FL
    | FS_PROJINHERIT_FL;

// Gives the new, still empty file the old one's inode flags (chattr +d,
// +A, +C ...); false when they cannot all be given. A file system without
// flags has none to carry.
bool CarryFlags(int from, int to)
{
    int old = 0;
    if (::ioctl(from, FS_IOC_GETFLAGS, &old) != 0)
        return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL;
    int now = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &now) != 0)
        return (old & CarriedFlags) == 0;
    if ((now & CarriedFlags) == (old & CarriedFlags))
        return true;
    int wanted = (now & ~CarriedFlags) | (old & CarriedFlags);
    return ::ioctl(to, FS_IOC_SETFLAGS, &wanted) == 0 && ::ioctl(to, FS_IOC_GETFLAGS, &now) == 0
        && (now & CarriedFlags) == (old & CarriedFlags);
}

// Gives the new file the old one's group, permission bits and extended
// attributes, exactly; false when any of them cannot be carried over, so
// that a rename would lose something the user had.
bool CarryOver(int from, const struct stat& old, int to)
{
    const auto oldNames = AttributeNames(from);
    const auto newNames = AttributeNames(to);
    if (!oldNames || !newNames)
        return false;
    // What the new file got from its folder (a default ACL) and the old one
    // lacks goes.
    for (const std::string& name : *newNames) {
        if (std::find(oldNames->begin(), oldNames->end(), name) == oldNames->end()
            && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    // The group, then the bits, then the attributes: changing the group
    // clears the set-id bits and file capabilities.
    struct stat now {};
    if (::fstat(to, &now) != 0 || (now.st_gid != old.st_gid && ::fchown(to, static_cast<uid_t>(-1), old.st_gid) != 0))
        return false;
    if (::fchmod(to, old.st_mode & 07777) != 0)
        return false;
    for (const std::string& name : *oldNames) {
        const auto value = ReadSized(
            [from, &name](char* buffer, std::size_t size) { return ::fgetxattr(from, name.c_str(), buffer, size); });
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    if (::fstat(to, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// ---- The target -----------------------------------------------------------

struct Target {
    Fd file; // open for writing; -1 when nothing exists under the name
    struct stat info {};
    bool readable = false; // also open for reading
    bool createdThroughLink = false; // a link to nothing: the file was made through it now
};

// Opens the target through the kernel, which follows the links and judges
// the permission exactly as a plain save would, without blocking: a FIFO
// without a reader and a socket fail at once.
Target OpenTarget(const std::string& path)
{
    Target target;
    struct stat seen {};
    const bool regular = ::stat(path.c_str(), &seen) == 0 && S_ISREG(seen.st_mode);
    constexpr int Flags = O_NONBLOCK | O_NOCTTY;
    // A regular file is also opened for reading, for its old contents; a
    // FIFO is not, since that would make it a reader of itself.
    int fd = OpenRetrying(path, (regular ? O_RDWR : O_WRONLY) | Flags);
    target.readable = regular;
    if (fd < 0 && regular && (errno == EACCES || errno == EPERM)) {
        fd = OpenRetrying(path, O_WRONLY | Flags);
        target.readable = false;
    }
    if (fd < 0) {
        if (errno != ENOENT)
            ThrowErrno(errno);
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return target; // a new name
        // A link to a file that does not exist yet: make the file through
        // it, as a plain save would, so that the link stays a link.
        fd = OpenRetrying(path, O_RDWR | O_CREAT | Flags, 0666);
        if (fd < 0)
            ThrowErrno(errno);
        target.readable = true;
        target.createdThroughLink = true;
    }
    target.file = Fd(fd);
    if (::fstat(fd, &target.info) != 0)
        ThrowErrno(errno);
    return target;
}

// Takes the exclusive lock every save of this program takes on the file
// for its whole course, so that two saves of one file take turns. Another
// program holding the lock is waited for up to LockWaitMs; a file system
// without locks goes unlocked.
void LockForSaving(int fd)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)
            return;
        if (errno != EWOULDBLOCK)
            ThrowErrno(errno);
        if (std::chrono::steady_clock::now() >= giveUp)
            throw ImageIoError(io_message::FileLocked, EWOULDBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Whether the path still names the open file, after a wait for its lock:
// another save may have renamed a new file over it meanwhile. The file's
// facts are read again, under the lock.
bool StillNamed(const std::string& path, Target& target)
{
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(target.file.get(), &target.info) == 0
        && named.st_dev == target.info.st_dev && named.st_ino == target.info.st_ino;
}

// ---- The ways of saving ---------------------------------------------------

// Replaces the target by a new file renamed over it, when that keeps
// everything the user had: true once done, false (with nothing changed)
// when the save must be made in place instead.
bool ReplaceByRename(const std::string& path, const Target& target, std::span<const std::uint8_t> bytes)
{
    if (target.info.st_nlink != 1 || target.info.st_uid != ::geteuid() || !SeesEveryAttribute())
        return false;
    const std::optional<std::string> real = RealPath(path);
    struct stat named {};
    if (!real || ::stat(real->c_str(), &named) != 0 || named.st_dev != target.info.st_dev
        || named.st_ino != target.info.st_ino)
        return false;
    const std::string folder = DirectoryOf(*real);
    const std::unique_ptr<TemporaryFile> temp = TemporaryFile::create(folder, 0666);
    // Flags while the file is empty: some (+C) are taken by no other.
    if (!temp || !CarryFlags(target.file.get(), temp->fd()))
        return false;
    WriteFully(temp->fd(), bytes, -1, NoLimit);
    if (!CarryOver(target.file.get(), target.info, temp->fd()))
        return false;
    temp->finish();
    const int failure = temp->publishOver(*real);
    if (failure == EACCES || failure == EPERM || failure == EBUSY || failure == EXDEV)
        return false; // the folder does not allow it (a sticky folder, a mount point)
    if (failure != 0)
        ThrowErrno(failure);
    SyncDirectory(folder);
    return true;
}

// Keeps the old contents while the new bytes are written over them, and
// lets the signal handlers put them back too.
class OldBytesKept {
public:
    OldBytesKept(int fd, const std::vector<std::uint8_t>& old, const std::string& recovery)
    {
        const CleanupSignalsHeld held;
        inPlaceFd = fd;
        oldBytes = old.data();
        oldSize = old.size();
        touchedEnd = 0;
        std::memcpy(recoveryPath, recovery.c_str(), recovery.size() + 1);
        cleanup = PutBackOldBytes;
    }
    ~OldBytesKept() { cleanup = NothingToClean; }
    OldBytesKept(const OldBytesKept&) = delete;
    OldBytesKept& operator=(const OldBytesKept&) = delete;

    // The old bytes before end may change from now on.
    static void mayTouch(std::size_t end) { touchedEnd = std::max(touchedEnd.load(), std::min(end, oldSize)); }
    static bool putBack()
    {
        const CleanupSignalsHeld held;
        cleanup = NothingToClean;
        return PutBackInPlace();
    }
};

// The folder for copies of old contents that cannot go beside their file:
// $XDG_STATE_HOME/rm4fontzudez, by default ~/.local/state/rm4fontzudez.
std::optional<std::string> StateFolder()
{
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local";
        (void)::mkdir(base.c_str(), 0700);
        base += "/state";
    } else {
        return std::nullopt;
    }
    (void)::mkdir(base.c_str(), 0700);
    const std::string folder = base + "/rm4fontzudez";
    (void)::mkdir(folder.c_str(), 0700);
    return folder;
}

// A copy of the old contents of a file saved in place, on disk and synced
// before the file is touched, so that a program killed halfway through the
// save (SIGKILL, a power cut) leaves them: NAME.rm4old beside the file
// (NAME.rm4old-XXXXXXXX when that is taken), or in the state folder when
// the file's folder takes no new file. Removed once the save is done or the
// old bytes are back. Without any place for it the save goes on without.
class RecoveryCopy {
public:
    RecoveryCopy(const std::string& path, const std::vector<std::uint8_t>& old)
    {
        const std::string real = RealPath(path).value_or(path);
        const std::string name = NameOf(real) + ".rm4old";
        if (!makeIn(DirectoryOf(real), name, old)) {
            if (const std::optional<std::string> state = StateFolder())
                (void)makeIn(*state, name, old);
        }
    }
    ~RecoveryCopy() { remove(); }
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    const std::string& path() const { return path_; }
    // The copy is no longer this object's to remove.
    void forget() { path_.clear(); }
    // The save is done: the copy goes.
    void remove()
    {
        if (path_.empty())
            return;
        const CleanupSignalsHeld held;
        (void)::unlink(path_.c_str());
        cleanup = NothingToClean;
        path_.clear();
    }

private:
    bool makeIn(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& old)
    {
        try {
            const std::unique_ptr<TemporaryFile> copy = TemporaryFile::create(folder, 0600);
            if (!copy)
                return false;
            WriteFully(copy->fd(), old, -1, NoLimit);
            copy->finish();
            std::string other = name;
            other += '-';
            other += RandomSuffix();
            for (const std::string& candidate : {name, other}) {
                std::string target = folder;
                target += '/';
                target += candidate;
                if (target.size() < sizeof recoveryPath && copy->publishAsNew(target, true) == 0) {
                    path_ = target;
                    SyncDirectory(folder);
                    return true;
                }
            }
        } catch (const ImageIoError&) {
            // No room there, or the copy may not last: the save goes on.
        }
        return !path_.empty();
    }

    std::string path_;
};

// A file the saver may write but not read: written as a plain save would
// write it, since its old contents cannot be kept.
void WriteBlind(int fd, std::span<const std::uint8_t> bytes)
{
    WriteFully(fd, bytes, 0, NoLimit);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        ThrowErrno(errno);
    SyncOrThrow(fd);
}

void WriteInPlace(const std::string& path, Target& target, std::span<const std::uint8_t> bytes)
{
    const int fd = target.file.get();
    if (!target.readable) {
        WriteBlind(fd, bytes);
        return;
    }
    if (static_cast<std::size_t>(target.info.st_size) > InPlaceLimit)
        throw ImageIoError(io_message::FileTooLarge, EFBIG);
    std::vector<std::uint8_t> old(static_cast<std::size_t>(target.info.st_size));
    old.resize(ReadFully(fd, old.data(), old.size(), InputLimit::none()));

    RecoveryCopy recovery(path, old);
    const OldBytesKept kept(fd, old, recovery.path());
    try {
        OldBytesKept::mayTouch(bytes.size());
        WriteFully(fd, bytes, 0, NoLimit);
        if (bytes.size() < old.size()) {
            OldBytesKept::mayTouch(old.size());
            if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
                ThrowErrno(errno);
        }
        SyncOrThrow(fd);
        recovery.remove();
    } catch (const ImageIoError& error) {
        // Once the old bytes are back the copy is gone; if they are not,
        // it stays for the user.
        const bool back = OldBytesKept::putBack();
        const std::string copy = recovery.path();
        recovery.forget();
        if (back || copy.empty())
            throw;
        throw ImageIoError(std::string(error.what()) + "; the old contents are in " + copy, error.code());
    }
}

// A FIFO or a device: written as it is, in place.
void WriteToSpecialFile(Target& target, std::span<const std::uint8_t> bytes)
{
    const SigpipeHeld held;
    WriteFully(target.file.get(), bytes, -1, PipeWaitMs);
    SyncOrThrow(target.file.get());
    target.file.closeChecked();
}

void WriteThroughDescriptor(int fd, std::span<const std::uint8_t> bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        ThrowErrno(errno);
    const SigpipeHeld held;
    WriteFully(fd, bytes, -1, NoLimit);
    if (S_ISREG(info.st_mode))
        SyncOrThrow(fd);
}

// Saves to a name nothing exists under yet. False when a file appeared
// under it meanwhile: that one is not replaced blindly.
bool SaveAsNewFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::string folder = DirectoryOf(path);
    const std::unique_ptr<TemporaryFile> temp = TemporaryFile::create(folder, 0666);
    if (!temp)
        ThrowErrno(errno);
    WriteFully(temp->fd(), bytes, -1, NoLimit);
    temp->finish();
    const int failure = temp->publishAsNew(path);
    if (failure == EEXIST)
        return false;
    if (failure != 0)
        ThrowErrno(failure);
    SyncDirectory(folder);
    return true;
}

// False when the save must start again: a file appeared under a new name
// (see SaveAsNewFile), or another save replaced the file while this one
// waited for it.
bool SaveToPath(const std::string& path, std::span<const std::uint8_t> bytes)
{
    Target target = OpenTarget(path);
    if (target.file.get() < 0)
        return SaveAsNewFile(path, bytes);
    if (!S_ISREG(target.info.st_mode)) {
        WriteToSpecialFile(target, bytes);
        return true;
    }
    LockForSaving(target.file.get());
    if (!StillNamed(path, target))
        return false;
    try {
        if (!ReplaceByRename(path, target, bytes))
            WriteInPlace(path, target, bytes);
    } catch (...) {
        // What did not exist before the save does not exist after it.
        if (target.createdThroughLink) {
            if (const auto real = RealPath(path))
                (void)::unlink(real->c_str());
        }
        throw;
    }
    return true;
}

// Any other spelling of a descriptor's name (/dev//stdout, a link to
// /dev/stdout) resolves to the file the descriptor has open: the
// descriptor open for writing on the same file, if there is one.
std::optional<int> OpenDescriptorOf(std::string_view path)
{
    struct stat named {};
    if (path.find('\0') != std::string_view::npos || ::stat(std::string(path).c_str(), &named) != 0)
        return std::nullopt;
    DIR* const folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return std::nullopt;
    std::optional<int> found;
    while (const dirent* entry = ::readdir(folder)) {
        int fd = -1;
        const std::string_view digits(entry->d_name);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (error != std::errc() || end != digits.data() + digits.size() || fd == ::dirfd(folder))
            continue;
        struct stat open {};
        const int mode = ::fcntl(fd, F_GETFL);
        if (mode >= 0 && (mode & O_ACCMODE) != O_RDONLY && ::fstat(fd, &open) == 0 && open.st_dev == named.st_dev
            && open.st_ino == named.st_ino && (!found || fd < *found))
            found = fd;
    }
    ::closedir(folder);
    return found;
}

} // namespace

std::optional<int> DescriptorNamed(std::string_view path)
{
    if (path == "-" || path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (!path.starts_with(folder))
            continue;
        const std::string_view digits = path.substr(folder.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && fd >= 0)
            return fd;
    }
    return OpenDescriptorOf(path);
}

void SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes)
{
    RequireValidFileName(path);
    if (path.empty())
        ThrowErrno(ENOENT);
    if (const auto fd = DescriptorNamed(path)) {
        WriteThroughDescriptor(*fd, bytes);
        return;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (SaveToPath(path, bytes))
            return;
    }
    ThrowErrno(EEXIST);
}

void InstallSaveCleanup()
{
    (void)std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = CleanUpAndRaise;
    action.sa_mask = CleanupSignalSet();
    for (const int signal : CleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        (void)::sigaction(signal, &action, nullptr);
    }
}

} // namespace rm4
