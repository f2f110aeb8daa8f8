// Helpers of the image-file tests: byte patterns, whole files, folder
// listings, and running part of a test in a child process, to drop root's
// privileges, lower a limit or arm a fault without touching the test itself.
#pragma once

#include "image/ImageFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>
#include <optional>

#include <grp.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rm4::test {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
    return bytes;
}

inline TBuf ImageOf(const std::vector<std::uint8_t>& bytes)
{
    TBuf image{};
    std::copy_n(bytes.begin(), image.size(), image.begin());
    return image;
}

inline void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The message of the ImageIoError the call raised, or "" when it succeeded.
inline std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ImageIoError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("unexpected: ") + error.what();
    }
    return {};
}

struct ChildResult {
    std::string text; // what the body returned
    int signal = 0; // the signal that ended the child, 0 when it exited
};

// Runs body in a child process and hands back what it returned. A body
// that takes longer than hangSeconds is ended by SIGALRM.
inline ChildResult RunInChild(const std::function<std::string()>& body, unsigned hangSeconds = 20)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::alarm(hangSeconds);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& error) {
            text = std::string("unexpected: ") + error.what();
        }
        if (::write(pipeFds[1], text.data(), text.size()) < 0) {}
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// The message of the call made in a child after prepare; a child that did
// not finish says how it ended.
inline std::string MessageInChild(const std::function<void()>& prepare, const std::function<void()>& call)
{
    const ChildResult result = RunInChild([&] {
        prepare();
        return MessageOf(call);
    });
    return result.signal == 0 ? result.text : "ended by signal " + std::to_string(result.signal);
}

// ---- Tracing a child's system calls ----

// Whether this system lets a process trace its child (a container may not).
inline bool TracingAllowed()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A child process that runs prepare untraced, then body traced by this
// process: it stops at the entry and the exit of each system call body
// makes, until it is detached or ends. Its exit status is body's result.
class TracedChild {
public:
    TracedChild(const std::function<void()>& prepare, const std::function<int()>& body)
        : pid_(::fork())
    {
        if (pid_ == 0) {
            prepare();
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            (void)::raise(SIGSTOP);
            ::_exit(body());
        }
        ::waitpid(pid_, &status_, 0); // the SIGSTOP
        traced_ = WIFSTOPPED(status_)
            && ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
    }
    ~TracedChild()
    {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    TracedChild(const TracedChild&) = delete;
    TracedChild& operator=(const TracedChild&) = delete;

    pid_t pid() const { return pid_; }

    // Runs the child to its next system-call stop; false when it ended
    // before (or is not traced). Signals it gets on the way reach it.
    bool nextStop()
    {
        int signal = 0;
        while (traced_ && ::ptrace(PTRACE_SYSCALL, pid_, nullptr, signal) == 0) {
            ::waitpid(pid_, &status_, 0);
            if (!WIFSTOPPED(status_)) {
                ended_ = true;
                return false;
            }
            if (WSTOPSIG(status_) == (SIGTRAP | 0x80))
                return true;
            signal = WSTOPSIG(status_);
        }
        return false;
    }

    // At a stop: the number of the system call the child is on its way
    // into, or -1 on its way out.
    long entering() const
    {
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY)
            return -1;
        return static_cast<long>(info.entry.nr);
    }

    // Lets the child run on untraced.
    void detach()
    {
        ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
        traced_ = false;
    }

    // Waits for the child to end, or to stop where it is traced; its status.
    int wait()
    {
        ::waitpid(pid_, &status_, 0);
        ended_ = !WIFSTOPPED(status_);
        return status_;
    }

    int status() const { return status_; }

private:
    pid_t pid_;
    int status_ = 0;
    bool traced_ = false;
    bool ended_ = false;
};

// Whether a system call is one that puts a file under a name: a rename, or
// the link that names a file made without one (O_TMPFILE).
inline bool IsRename(long call)
{
#ifdef SYS_rename
    if (call == SYS_rename)
        return true;
#endif
    return call == SYS_renameat || call == SYS_renameat2 || call == SYS_linkat;
}

// The message of the call made in a child after prepare, as MessageInChild
// gives it, with atRename run in this process while the child is on its way
// into its first rename, when it has written its file; nothing when this
// system allows no tracing.
inline std::optional<std::string> MessageInChildStoppedAtRename(const std::function<void()>& prepare,
                                                                const std::function<void()>& call,
                                                                const std::function<void()>& atRename)
{
    if (!TracingAllowed())
        return std::nullopt;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    TracedChild child(
        [&] {
            ::close(pipeFds[0]);
            ::alarm(20); // a save that hangs ends the child
        },
        [&] {
            prepare();
            const std::string text = MessageOf(call);
            return ::write(pipeFds[1], text.data(), text.size()) < 0 ? 1 : 0;
        });
    ::close(pipeFds[1]);
    while (child.nextStop()) {
        if (IsRename(child.entering())) {
            atRename();
            child.detach();
            break;
        }
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    const int status = child.wait();
    if (!WIFEXITED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return text;
}

inline bool IsRoot() { return ::geteuid() == 0; }

// The user a child saves as: nobody under root (which opens every file
// whatever its permission bits, and CI runs as root), else the test's user.
inline uid_t SaverUid() { return IsRoot() ? 65534 : ::geteuid(); }
inline gid_t SaverGid() { return IsRoot() ? 65534 : ::getegid(); }

// A group the saver belongs to besides its own, under root.
inline constexpr gid_t SharedGroup = 4242;

// Becomes the saver, in the shared group too.
inline void DropPrivileges()
{
    if (!IsRoot())
        return;
    const gid_t groups[] = {SharedGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(SaverGid()) != 0 || ::setuid(SaverUid()) != 0)
        throw std::runtime_error("cannot drop privileges");
}

// Hands a file made by the test to the saver.
inline void GiveToSaver(const fs::path& path)
{
    if (IsRoot() && ::lchown(path.c_str(), SaverUid(), SaverGid()) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " over");
}

// A fresh folder for each test, that everyone may read, so that a child
// with dropped privileges reaches the files.
class ImageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::permissions(dir,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                            | fs::perms::others_exec);
    }

public:
    const TempDir folder{"rm4imagefile"};
    const fs::path& dir = folder.path();
};

} // namespace rm4::test
