// The system calls behind the image files, wrapped once: an owned file
// descriptor, reads and writes that finish or throw, and waits on pipes that
// end instead of hanging. Used by ImageFile.cpp and SafeSave.cpp, and by
// rm4font for its checked standard output.
#pragma once

#include "image/ImageFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <csignal>
#include <sys/types.h>

namespace rm4 {

[[noreturn]] void ThrowErrno(int errnoValue);

// "Invalid filename" for a name IsValidFileName refuses.
void RequireValidFileName(std::string_view path);

// Owns a file descriptor and closes it on every path out.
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
    ~Fd();
    int get() const { return fd_; }
    // Closes now, so that a failing close (a write error some file systems
    // report only then) is thrown instead of lost.
    void closeChecked();

private:
    int fd_;
};

// open(2), always close-on-exec, retried on EINTR: the descriptor, or -1
// with errno set.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0);

// The same, throwing the errno.
Fd OpenOrThrow(const std::string& path, int flags, mode_t mode = 0);

// How long to wait, for a descriptor opened without blocking, for a pipe or
// a terminal to give data or take it. NoLimit waits as long as it takes.
inline constexpr int NoLimit = -1;

// How long reading an input may take: each pause in its data, and the
// whole of it, from the limit's making to the input's end.
class InputLimit {
public:
    // As long as it takes: a regular file.
    static InputLimit none() { return {NoLimit, NoLimit}; }
    // A pipe, FIFO or terminal: PipeWaitMs for a pause, InputWaitMs in all.
    static InputLimit forStream() { return {PipeWaitMs, InputWaitMs}; }

    InputLimit(int pauseMs, int wholeMs);

    // How long to wait for more data now: the pause, cut to what is left
    // of the whole; 0 once the whole is used up.
    int waitMs() const;
    bool usedUp() const;

private:
    int pauseMs_;
    bool whole_;
    std::chrono::steady_clock::time_point end_;
};

// Reads until count bytes are in or the input ends; returns how many came.
// An input with nothing to give for a pause fails with EAGAIN; one that is
// not over when the whole limit is used up fails with "Timed out".
std::size_t ReadFully(int fd, std::uint8_t* data, std::size_t count, const InputLimit& limit);

// Writes every byte, at offset when it is not negative, or fails. An output
// that takes nothing for waitMs fails with EAGAIN. Progress goes to written
// as it is made, so a caller can tell how far a failed write got.
void WriteFully(int fd, std::span<const std::uint8_t> bytes, off_t offset, int waitMs, std::size_t* written = nullptr);

// fsync(2); descriptors that cannot be synced (pipes, terminals) pass.
void SyncOrThrow(int fd);

// While it lives, SIGPIPE is held back: a reader that went away gives EPIPE
// to the write instead of ending the program. A SIGPIPE raised meanwhile is
// taken out again, one that was already waiting is left alone.
class SigpipeHeld {
public:
    SigpipeHeld();
    ~SigpipeHeld();
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t oldMask_{};
    bool wasPending_ = false;
};

} // namespace rm4
