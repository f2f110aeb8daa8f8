#include "tool/CheckedOutput.h"

#include "image/PosixIo.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace rm4 {

CheckedOutput::CheckedOutput(int fd)
    : fd_(fd)
{
    setp(held_.data(), held_.data() + held_.size());
}

CheckedOutput::~CheckedOutput() { writeHeld(); }

int CheckedOutput::finish()
{
    writeHeld();
    return error_;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c)
{
    writeHeld();
    if (error_ != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CheckedOutput::sync()
{
    writeHeld();
    return error_ == 0 ? 0 : -1;
}

void CheckedOutput::writeHeld()
{
    const auto* start = reinterpret_cast<const std::uint8_t*>(pbase());
    const auto count = static_cast<std::size_t>(pptr() - pbase());
    setp(held_.data(), held_.data() + held_.size());
    if (error_ != 0 || count == 0)
        return;
    try {
        // SIGPIPE keeps its usual effect: `rm4font show ... | head` ends
        // quietly when head has read enough.
        WriteFully(fd_, {start, count}, -1, NoLimit);
    } catch (const ImageIoError& error) {
        error_ = error.code() != 0 ? error.code() : EIO;
    }
}

void HoldStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // The lower numbers are open by now, so open gives this one.
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            (void)::open("/dev/null", O_RDONLY);
    }
}

} // namespace rm4
