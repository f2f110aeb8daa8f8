// The image loader on any file contents: it either loads exactly the first
// 256 bytes or fails with "Read past end of file".
#include "image/ImageFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("image", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    try {
        const rm4::TBuf image = rm4::LoadImageFile(path);
        if (size < image.size() || std::memcmp(image.data(), data, image.size()) != 0)
            std::abort();
    } catch (const rm4::ImageIoError& error) {
        if (size >= rm4::ImageSize || std::strcmp(error.what(), rm4::io_message::ReadPastEnd) != 0)
            std::abort();
    }
    ::close(fd);
    return 0;
}
