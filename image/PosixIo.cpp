/*
 * Wraps descriptor calls so that interrupted or partial operations are carried on and failures
 * surface as ImageIoError with the errno as its code; only OpenRetrying reports through its return
 * value and errno. ReadFully and WriteFully try the call first and poll only when the descriptor
 * was not ready. An InputLimit fixes its deadline when it is made, so passing one object to
 * several ReadFully calls puts them all under a single clock.
 */
#include "image/PosixIo.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace rm4 {

void ThrowErrno(int errnoValue) { throw ImageIoError(IoErrorMessage(errnoValue), errnoValue); }

Fd::~Fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void Fd::closeChecked()
{
    // Ownership is given up before the close, so the destructor cannot close the same number again
    // after a throw, when it may already belong to another file.
    const int fd = std::exchange(fd_, -1);
    // Linux has released the descriptor even when close reports EINTR, so that is neither retried
    // nor treated as a failure.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

int OpenRetrying(const std::string& path, int flags, mode_t mode)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Fd OpenOrThrow(const std::string& path, int flags, mode_t mode)
{
    const int fd = OpenRetrying(path, flags, mode);
    if (fd < 0)
        ThrowErrno(errno);
    return Fd(fd);
}

namespace {

// Waits until fd is ready for events; EAGAIN when waitMs pass first.
void WaitFor(int fd, short events, int waitMs)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, waitMs);
        // This also covers a hang-up or an error on the descriptor; the caller's next read or
        // write then finds out which.
        if (ready > 0)
            return;
        if (ready == 0)
            ThrowErrno(EAGAIN);
        if (errno != EINTR)
            ThrowErrno(errno);
    }
}

// After a read or write that failed: waits for the descriptor when it was
// not ready, goes on after an interruption, throws any other error.
void WaitOrThrow(int fd, short events, int waitMs)
{
    // Relies on errno as the failed call left it, so nothing that could change it may run in
    // between.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        WaitFor(fd, events, waitMs);
    else if (errno != EINTR)
        ThrowErrno(errno);
}

} // namespace

// whole_ is declared before end_ in the class, so it is already set when end_ is computed from it.
InputLimit::InputLimit(int pauseMs, int wholeMs)
    : pauseMs_(pauseMs)
    , whole_(wholeMs != NoLimit)
    , end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(whole_ ? wholeMs : 0))
{
}

int InputLimit::waitMs() const
{
    if (!whole_)
        return pauseMs_;
    // Rounds up: with 0.4 ms left, truncation would give a wait of 0, and the poll would expire
    // before the deadline did.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
    const int leftMs = static_cast<int>(std::max<decltype(left)>(left, 0));
    // NoLimit is -1 and would win the min, making poll wait forever, so it is handled apart. With
    // a pause of 500 and 120 ms left, the wait is 120.
    return pauseMs_ == NoLimit ? leftMs : std::min(pauseMs_, leftMs);
}

bool InputLimit::usedUp() const { return whole_ && std::chrono::steady_clock::now() >= end_; }

std::size_t ReadFully(int fd, std::uint8_t* data, std::size_t count, const InputLimit& limit)
{
    const auto timedOut = [] { throw ImageIoError(io_message::TimedOut, ETIMEDOUT); };
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, data + done, count - done);
        if (got == 0)
            break;
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (limit.usedUp())
                timedOut();
            try {
                WaitFor(fd, POLLIN, limit.waitMs());
            } catch (const ImageIoError& error) {
                // An expired wait may mean a long pause or the end of the whole time; only the
                // clock tells them apart, and a mere pause stays EAGAIN.
                if (error.code() == EAGAIN && limit.usedUp())
                    timedOut();
                throw;
            }
        } else if (errno != EINTR) {
            ThrowErrno(errno);
        }
        // Catches an input that keeps trickling in and so may never have to wait. A request filled
        // completely is returned even if it came late.
        if (done < count && limit.usedUp())
            timedOut();
    }
    return done;
}

// A negative offset writes at the descriptor's own position, as pipes need. The value behind
// written is touched only after a successful write, so the caller must initialise it.
void WriteFully(int fd, std::span<const std::uint8_t> bytes, off_t offset, int waitMs, std::size_t* written)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const ssize_t put = offset < 0 ? ::write(fd, bytes.data() + done, left)
                                       : ::pwrite(fd, bytes.data() + done, left, offset + static_cast<off_t>(done));
        if (put < 0) {
            WaitOrThrow(fd, POLLOUT, waitMs);
            continue;
        }
        // Without this, a write that takes nothing would repeat forever.
        if (put == 0)
            ThrowErrno(ENOSPC);
        done += static_cast<std::size_t>(put);
        if (written != nullptr)
            *written = done;
    }
}

void SyncOrThrow(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

SigpipeHeld::SigpipeHeld()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &oldMask_);
}

SigpipeHeld::~SigpipeHeld()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    // The signal must be taken out before the old mask returns, or it would be delivered then. The
    // zero timeout keeps sigtimedwait from blocking.
    if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

} // namespace rm4
