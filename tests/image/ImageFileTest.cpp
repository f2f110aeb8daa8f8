/*
 * Runs loads and saves against real files, links, descriptors, FIFOs and sockets, and compares
 * both the error text and what is left on disk. A typical test lays out files in dir, makes one
 * call, then checks the message, the file contents and the directory listing, where a leftover
 * temporary would show up. Steps that change the whole process, such as resource limits, dropped
 * privileges or replaced standard descriptors, run in a child so that the test process can still
 * open and compare files afterwards. The child hands back its outcome as text, and an empty text
 * means that the call succeeded.
 */
#include "image/ImageFile.h"
#include "tests/image/FileTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace rm4;
using namespace rm4::test;

struct LoadCase {
    const char* name;
    std::size_t size;
    const char* error; // nullptr: loads the first 256 bytes
};

class LoadBySizeTest : public ImageFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadBySizeTest, TakesTheFirst256BytesOrFails)
{
    const LoadCase& c = GetParam();
    const auto bytes = Pattern(c.size, 3);
    WriteFile(dir / "font.bin", bytes);

    // Starts from a pattern other than the file's, so that the last check can tell an untouched
    // image from a loaded one.
    const TBuf before = ImageOf(Pattern(256, 99));
    TBuf image = before;
    if (c.error == nullptr) {
        image = LoadImageFile((dir / "font.bin").string());
        EXPECT_EQ(image, ImageOf(bytes));
    } else {
        try {
            image = LoadImageFile((dir / "font.bin").string());
            ADD_FAILURE() << "a " << c.size << "-byte file loaded";
        } catch (const ImageIoError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        EXPECT_EQ(image, before);
    }
}

// 255 and 256 pin the boundary from both sides. 300 shows that extra bytes are ignored rather than
// refused, and 0 that an empty file gets the same error as a short one.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadBySizeTest,
                         testing::Values(LoadCase{"Exact", 256, nullptr}, LoadCase{"Longer", 300, nullptr},
                                         LoadCase{"OneShort", 255, io_message::ReadPastEnd},
                                         LoadCase{"Empty", 0, io_message::ReadPastEnd}),
                         rm4::test::CaseName());

TEST_F(ImageFileTest, TrailingBytesSurviveLoadEditAndSave)
{
    const auto bytes = Pattern(256, 11);
    WriteFile(dir / "in.bin", bytes);
    TBuf image = LoadImageFile((dir / "in.bin").string());
    // LastSlotAddr is itself a slot, hence the <=. Every slot is overwritten, so bytes that still
    // match the input afterwards lie outside the slots.
    for (int addr = 0; addr <= LastSlotAddr; addr += SlotSize)
        StoreGlyph(image, addr, {0, 0, 0, 0, 0, 0, 0, 0, 0x01});
    SaveImageFile((dir / "out.bin").string(), image);

    const auto saved = ReadFile(dir / "out.bin");
    ASSERT_EQ(saved.size(), 256U);
    // Bytes 252 to 255 must come through the slot writes and the save with their loaded values. A
    // save that rebuilt the file from the glyphs alone would lose them.
    EXPECT_TRUE(std::equal(saved.begin() + 252, saved.end(), bytes.begin() + 252));
    EXPECT_EQ(LoadImageFile((dir / "out.bin").string()), image);
}

// Faults that every user, root included, runs into.
struct FaultCase {
    const char* name;
    // A function rather than a string, because dir belongs to the fixture and exists only once a
    // test runs, while this table is built earlier.
    std::function<std::string(const fs::path& dir)> target;
    bool save; // false: load
    const char* message;
};

class FaultTest : public ImageFileTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, GivesTheFixedMessage)
{
    const FaultCase& c = GetParam();
    // Each case finds the same file and folder, so a target can misuse one as the other: the
    // folder as a file, or plain.bin as a folder in the middle of a path.
    WriteFile(dir / "plain.bin", Pattern(256, 1));
    fs::create_directory(dir / "folder");
    const std::string path = c.target(dir);
    try {
        if (c.save)
            SaveImageFile(path, ImageOf(Pattern(256, 2)));
        else
            (void)LoadImageFile(path);
        // Without this line a call that wrongly succeeds would skip the catch block, and with it
        // the check of the message.
        ADD_FAILURE() << "no error for " << path;
    } catch (const ImageIoError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    // Holds for saves as well as loads: a failed save may neither change plain.bin nor add an
    // entry to dir, be it the target or a temporary.
    EXPECT_EQ(ReadFile(dir / "plain.bin"), Pattern(256, 1));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"folder", "plain.bin"}));
}

// Most cases come as a load and a save of the same path, which must agree on the message. A name
// of 300 characters is over the 255-byte limit of the usual Linux file systems. The explicit
// length 2 keeps the NUL and the x, since a string built from the bare literal would stop at the
// NUL and be empty. /dev/full accepts an open but fails writes with ENOSPC, which gives the
// disk-full case without filling a disk.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(
        FaultCase{"LoadMissing", [](const fs::path& d) { return (d / "missing.bin").string(); }, false,
                  io_message::FileNotFound},
        FaultCase{"SaveIntoMissingFolder", [](const fs::path& d) { return (d / "nowhere" / "x.bin").string(); }, true,
                  io_message::FileNotFound},
        FaultCase{"LoadFolder", [](const fs::path& d) { return (d / "folder").string(); }, false,
                  io_message::AccessDenied},
        FaultCase{"SaveOverFolder", [](const fs::path& d) { return (d / "folder").string(); }, true,
                  io_message::AccessDenied},
        FaultCase{"LoadThroughFile", [](const fs::path& d) { return (d / "plain.bin" / "x.bin").string(); }, false,
                  io_message::AccessDenied},
        FaultCase{"SaveThroughFile", [](const fs::path& d) { return (d / "plain.bin" / "x.bin").string(); }, true,
                  io_message::AccessDenied},
        FaultCase{"LoadLongName", [](const fs::path& d) { return (d / std::string(300, 'n')).string(); }, false,
                  io_message::InvalidFilename},
        FaultCase{"SaveLongName", [](const fs::path& d) { return (d / std::string(300, 'n')).string(); }, true,
                  io_message::InvalidFilename},
        // The system would cut the name at the NUL and reach plain.bin.
        FaultCase{"LoadNulInName", [](const fs::path& d) { return (d / "plain.bin").string() + std::string("\0x", 2); },
                  false, io_message::InvalidFilename},
        FaultCase{"SaveNulInName", [](const fs::path& d) { return (d / "plain.bin").string() + std::string("\0x", 2); },
                  true, io_message::InvalidFilename},
        FaultCase{"SaveFullDevice", [](const fs::path&) { return std::string("/dev/full"); }, true,
                  io_message::DiskFull}),
    rm4::test::CaseName());

TEST_F(ImageFileTest, WithoutPermissionAccessIsDenied)
{
    const auto old = Pattern(256, 5);
    WriteFile(dir / "secret.bin", old);
    fs::permissions(dir / "secret.bin", fs::perms::none);
    // Permission bits do not stop root, so a test run as root would read the file anyway. The
    // first argument prepares the child, the second is the call whose message comes back.
    EXPECT_EQ(MessageInChild(DropPrivileges, [&] { (void)LoadImageFile((dir / "secret.bin").string()); }),
              io_message::AccessDenied);

    // A read-only file in a folder anyone may write to: the save must not
    // replace it by renaming a new file over it.
    fs::permissions(dir, fs::perms::all);
    WriteFile(dir / "readonly.bin", old);
    fs::permissions(dir / "readonly.bin", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(MessageInChild(DropPrivileges,
                             [&] { SaveImageFile((dir / "readonly.bin").string(), ImageOf(Pattern(256, 6))); }),
              io_message::AccessDenied);
    // The parent kept its own rights, so it can read the file back and list the folder after the
    // child has been refused.
    EXPECT_EQ(ReadFile(dir / "readonly.bin"), old);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"readonly.bin", "secret.bin"}));
}

TEST_F(ImageFileTest, RunningOutOfFileHandles)
{
    WriteFile(dir / "font.bin", Pattern(256, 1));
    const auto noHandles = [] {
        // The sanitizer build checks an object's type through a pipe the
        // first time it meets it; let it do that while handles are left.
        try {
            throw ImageIoError("warm-up", EMFILE);
        } catch (const ImageIoError& error) {
            (void)error.what();
            (void)error.code();
        }
        // With soft and hard limit at 0 each new open fails with EMFILE, while descriptors that
        // are already open keep working. The files are therefore written before, by the parent.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
    };
    EXPECT_EQ(MessageInChild(noHandles, [&] { (void)LoadImageFile((dir / "font.bin").string()); }),
              io_message::TooManyOpenFiles);
    EXPECT_EQ(MessageInChild(noHandles, [&] { SaveImageFile((dir / "font.bin").string(), TBuf{}); }),
              io_message::TooManyOpenFiles);
}

TEST_F(ImageFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    const auto old = Pattern(256, 8);
    WriteFile(dir / "font.bin", old);
    fs::permissions(dir / "font.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto modeBefore = fs::status(dir / "font.bin").permissions();

    // A file size limit lets the first bytes through and then fails the
    // write, as a disk that fills up halfway would.
    const auto smallFiles = [] {
        (void)std::signal(SIGXFSZ, SIG_IGN);
        // Of the 256 bytes 100 fit: a write can end short there, and the next one fails with
        // EFBIG. Going over the limit also raises SIGXFSZ, whose default action ends the process,
        // so the signal has to be ignored before the save starts.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const std::string message
        = MessageInChild(smallFiles, [&] { SaveImageFile((dir / "font.bin").string(), ImageOf(Pattern(256, 9))); });
    // Any text will do here; the next test pins the exact message for this limit.
    EXPECT_FALSE(message.empty()) << "the save must report the failure";
    EXPECT_EQ(ReadFile(dir / "font.bin"), old);
    EXPECT_EQ(fs::status(dir / "font.bin").permissions(), modeBefore);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"font.bin"}));
}

// The programs' signal set-up: a file size limit fails the save with the
// old file kept, and the program goes on.
TEST_F(ImageFileTest, AFileSizeLimitFailsTheSaveAndTheProgramGoesOn)
{
    const auto old = Pattern(256, 8);
    WriteFile(dir / "font.bin", old);
    // Gives the same data a second name. Bytes written in place would show under both names, and a
    // new file renamed over font.bin would part them, so the old contents must also survive a
    // failed save of a file in this position.
    fs::create_hard_link(dir / "font.bin", dir / "copy.bin");
    const ChildResult result = RunInChild([&] {
        // SIGXFSZ is not ignored by hand here, unlike in the test above, so this set-up has to be
        // in place before the limit can be hit.
        InstallSaveCleanup();
        // Keeps a child that does die from the signal from leaving a core file behind.
        const rlimit noCore{0, 0};
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Two saves in one child: the first goes over an existing file, the second to a new name.
        // The second message can only arrive if the process outlived the first failure.
        return MessageOf([&] { SaveImageFile((dir / "font.bin").string(), ImageOf(Pattern(256, 9))); }) + ", "
            + MessageOf([&] { SaveImageFile((dir / "new.bin").string(), ImageOf(Pattern(256, 9))); });
    });
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.text, std::string(io_message::FileTooLarge) + ", " + io_message::FileTooLarge);
    EXPECT_EQ(ReadFile(dir / "font.bin"), old);
    // new.bin must be absent altogether, not present with its first 100 bytes.
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"copy.bin", "font.bin"}));
}

TEST_F(ImageFileTest, SaveKeepsPermissionsAndSymbolicLinks)
{
    WriteFile(dir / "font.bin", Pattern(256, 1));
    fs::permissions(dir / "font.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The relative target is resolved from the link's own folder, so it reaches dir/font.bin
    // whatever the working directory is.
    fs::create_symlink("font.bin", dir / "link.bin");

    const TBuf image = ImageOf(Pattern(256, 4));
    SaveImageFile((dir / "link.bin").string(), image);

    EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
    // Loads through the real name, which shows that the image went to the link's target and did
    // not end up in a separate file in place of the link.
    EXPECT_EQ(LoadImageFile((dir / "font.bin").string()), image);
    EXPECT_EQ(fs::status(dir / "font.bin").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"font.bin", "link.bin"}));

    // A dangling link creates its target.
    fs::create_symlink("new.bin", dir / "dangling.bin");
    SaveImageFile((dir / "dangling.bin").string(), image);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.bin"));
    EXPECT_EQ(LoadImageFile((dir / "new.bin").string()), image);
}

TEST_F(ImageFileTest, ReadFileBytesTakesWholeFilesUpToALimit)
{
    WriteFile(dir / "small.hex", Pattern(10, 1));
    // The limit is inclusive: 10 bytes pass with a limit of 10 and fail with 9.
    EXPECT_EQ(ReadFileBytes((dir / "small.hex").string(), 10), Pattern(10, 1));
    try {
        (void)ReadFileBytes((dir / "small.hex").string(), 9);
        ADD_FAILURE() << "an oversized file was read";
    } catch (const ImageIoError& error) {
        EXPECT_STREQ(error.what(), io_message::FileTooLarge);
    }
}

// Outputs that name an open descriptor are written through it: nothing the
// shell set up is replaced or truncated, append mode holds, pipes work.
enum class Opened { AppendFile, FileAtOffset, Pipe, PipeWithoutReader, Closed };

struct DescriptorCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in its output
    // instead of the raw bytes of the struct.
    friend void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }
    const char* path;
    int fd; // the descriptor the path names
    Opened opened;
    const char* message;
};

class DescriptorOutputTest : public ImageFileTest, public testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorOutputTest, WritesThroughTheDescriptor)
{
    const DescriptorCase& c = GetParam();
    const auto bytes = Pattern(300, 5);
    // Four bytes in two lines, so offset 2 falls between them and a truncated, overwritten or
    // appended log each looks different.
    const std::vector<std::uint8_t> before{'a', '\n', 'b', '\n'};
    const fs::path log = dir / "log";
    WriteFile(log, before);
    int pipeFds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The read end must be gone before the child is started, or the child would inherit a copy and
    // the pipe would still have a reader. The -1 tells the code below that there is nothing left
    // to close.
    if (c.opened == Opened::PipeWithoutReader) {
        ::close(pipeFds[0]);
        pipeFds[0] = -1;
    }

    const ChildResult result = RunInChild([&] {
        int opened = -1;
        switch (c.opened) {
        case Opened::AppendFile: opened = ::open(log.c_str(), O_WRONLY | O_APPEND); break;
        case Opened::FileAtOffset:
            // Neither O_APPEND nor O_TRUNC: the position alone decides where the bytes land, and a
            // save that opened the path anew would start at 0 instead.
            opened = ::open(log.c_str(), O_WRONLY);
            ::lseek(opened, 2, SEEK_SET);
            break;
        case Opened::Pipe:
        // A duplicate, because the original write end is closed below in every case.
        case Opened::PipeWithoutReader: opened = ::dup(pipeFds[1]); break;
        case Opened::Closed: break;
        }
        // The child drops its inherited pipe ends, so its own read end cannot pass for a reader
        // and c.fd becomes its one way into the pipe.
        if (pipeFds[0] >= 0)
            ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // For Closed nothing was opened, and c.fd is closed in case the child inherited it. An
        // open that failed ends up here too and shows as a wrong message.
        if (opened < 0)
            ::close(c.fd);
        else if (::dup2(opened, c.fd) != c.fd || ::close(opened) != 0)
            return std::string("cannot set the descriptor up");
        return MessageOf([&] { SaveFileBytes(c.path, bytes); });
    });
    ::close(pipeFds[1]);
    // The parent's write end is closed first, since read reports the end only when no writer is
    // left. The child has already finished by now, which works because 300 bytes fit into the
    // pipe's buffer without anyone reading.
    std::vector<std::uint8_t> piped;
    if (c.opened != Opened::PipeWithoutReader) {
        std::uint8_t buffer[1024];
        ssize_t got = 0;
        // A read may return fewer bytes than were written, so the pieces are collected until 0 or
        // an error.
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            piped.insert(piped.end(), buffer, buffer + got);
        ::close(pipeFds[0]);
    }

    EXPECT_EQ(result.signal, 0) << "a closed pipe must give an error, not end the program";
    EXPECT_EQ(result.text, c.message);
    // The log should hold 4 + 300 = 304 bytes after an append, and 2 + 300 = 302 when writing from
    // offset 2, where the new bytes cover the old second line. In the other cases it stays as it
    // was.
    std::vector<std::uint8_t> expected = before;
    if (c.opened == Opened::AppendFile)
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    if (c.opened == Opened::FileAtOffset) {
        expected.resize(2);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(ReadFile(log), expected);
    // The pipe exists in each case, so this also shows that nothing strays into it when the output
    // is the log.
    EXPECT_EQ(piped, c.opened == Opened::Pipe ? bytes : std::vector<std::uint8_t>{});
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"log"});
}

// Doubled slashes and a dot component lead the system to the same place, so comparing the path
// text alone would miss them. The two error texts are the C library's own words for EPIPE and
// EBADF.
INSTANTIATE_TEST_SUITE_P(
    Outputs, DescriptorOutputTest,
    testing::Values(DescriptorCase{"DevStdoutAppends", "/dev/stdout", 1, Opened::AppendFile, ""},
                    DescriptorCase{"DashAppends", "-", 1, Opened::AppendFile, ""},
                    DescriptorCase{"DevStderrAppends", "/dev/stderr", 2, Opened::AppendFile, ""},
                    DescriptorCase{"ProcSelfFdAtItsOffset", "/proc/self/fd/9", 9, Opened::FileAtOffset, ""},
                    DescriptorCase{"DoubleSlashAppends", "/dev//stdout", 1, Opened::AppendFile, ""},
                    DescriptorCase{"DotInThePathAppends", "/dev/./stderr", 2, Opened::AppendFile, ""},
                    DescriptorCase{"DoubleSlashAtItsOffset", "/proc/self/fd//9", 9, Opened::FileAtOffset, ""},
                    DescriptorCase{"DevStdoutIntoAPipe", "/dev/stdout", 1, Opened::Pipe, ""},
                    DescriptorCase{"DevFdIntoAPipe", "/dev/fd/9", 9, Opened::Pipe, ""},
                    DescriptorCase{"PipeWithoutReader", "/dev/stdout", 1, Opened::PipeWithoutReader, "Broken pipe"},
                    DescriptorCase{"ClosedDescriptor", "/dev/fd/9", 9, Opened::Closed, "Bad file descriptor"}),
    CaseName());

TEST(DescriptorNamed, OnlyTheNamesOfDescriptors)
{
    // The whole text has to match: the digits must run to the end, with at least one of them and
    // no sign. "./-" is the way to reach an ordinary file called "-", and /proc/1 belongs to
    // another process, whose descriptors are not this one's.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"-", 1},
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/0", 0},
        {"/proc/self/fd/12", 12},
        {"./-", std::nullopt},
        {"/dev/fd/", std::nullopt},
        {"/dev/fd/1x", std::nullopt},
        {"/dev/fd/-1", std::nullopt},
        {"/dev/stdout/x", std::nullopt},
        {"/proc/1/fd/1", std::nullopt},
    };
    for (const auto& [path, fd] : cases)
        EXPECT_EQ(DescriptorNamed(path), fd) << path;
}

// FIFOs and sockets never hang a load or a save: what cannot be read or
// written fails at once, or after a short wait for a pipe that stays
// silent.
enum class Special { FifoAlone, FifoWithSilentPeer, FifoWithData, FifoWithTrickle, Socket };

struct NoHangCase {
    const char* name;
    friend void PrintTo(const NoHangCase& c, std::ostream* os) { *os << c.name; }
    Special special;
    bool save; // false: load
    const char* message;
};

class NoHangTest : public ImageFileTest, public testing::WithParamInterface<NoHangCase> {};

TEST_P(NoHangTest, FailsOrWorksWithoutWaitingForever)
{
    const NoHangCase& c = GetParam();
    const fs::path path = dir / "special";
    // Closes the other end on each way out of the test, including the early return of a failed
    // ASSERT.
    struct Peer {
        int fd = -1;
        ~Peer()
        {
            if (fd >= 0)
                ::close(fd);
        }
        int get() const { return fd; }
    } peer;
    if (c.special == Special::Socket) {
        // bind alone creates the entry in the folder. Opening such a path fails with ENXIO whether
        // or not anyone listens on the socket.
        peer.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a small fixed array. The strict comparison leaves room for the final NUL,
        // which comes from the zeroed address because copy does not write one.
        ASSERT_LT(path.string().size(), sizeof address.sun_path);
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(peer.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    } else {
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        // Linux lets a FIFO be opened for both directions without waiting for a partner. While
        // this descriptor is open, a load sees no end of file and a save finds a reader.
        if (c.special != Special::FifoAlone)
            peer.fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK); // both a reader and a writer
    }
    const auto data = Pattern(300, 1);
    if (c.special == Special::FifoWithData) {
        // Written before the child starts. 300 bytes fit into the FIFO's buffer, so the
        // non-blocking write takes them in one go.
        ASSERT_EQ(::write(peer.get(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
    }
    // A byte every 50 ms, never a pause long enough to fail a read: the
    // 256 bytes would take 13 s.
    std::atomic<bool> stop{false};
    // Declared after peer and stop, so it is destroyed and joined before them and the loop cannot
    // use a closed descriptor or a dead flag.
    std::jthread trickle;
    if (c.special == Special::FifoWithTrickle) {
        trickle = std::jthread([&] {
            // The descriptor is non-blocking, so a full FIFO makes write fail and ends the loop
            // rather than holding up the join.
            while (!stop && ::write(peer.get(), "A", 1) == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
    }

    const ChildResult result = RunInChild([&] {
        TBuf image{};
        std::string message = MessageOf([&] {
            if (c.save)
                SaveImageFile(path.string(), ImageOf(Pattern(256, 9)));
            else
                image = LoadImageFile(path.string());
        });
        // The comparison has to happen in the child, since its image is not visible to the parent
        // and only the text goes back. The first 256 of the 300 bytes are expected.
        if (message.empty() && !c.save && image != ImageOf(data))
            message = "loaded the wrong bytes";
        return message;
    });
    // Must come before the ASSERT below, which returns from the test on failure. The jthread's own
    // stop request goes unseen by the loop, so the join would then wait for the FIFO to fill up.
    stop = true;
    ASSERT_EQ(result.signal, 0) << "hung";
    EXPECT_EQ(result.text, c.message);
    if (c.save && c.special == Special::FifoWithSilentPeer) {
        // Larger than the 256 bytes expected, so that extra output would be noticed. The bytes are
        // still in the FIFO after the child has ended because peer kept it open.
        std::vector<std::uint8_t> got(300);
        // An empty FIFO makes read return -1, which max turns into 0. Converted to size_t as it
        // is, it would ask for a gigantic resize.
        got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(peer.get(), got.data(), got.size()))));
        EXPECT_EQ(got, Pattern(256, 9)) << "the reader gets the image";
    }
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"special"});
}

// With no writer a FIFO reads as empty, hence the same error as for a short file. A silent writer
// leaves the read with EAGAIN, whose system text is expected. Opening a FIFO for writing without
// blocking fails with ENXIO when nobody reads, the same error that a socket gives.
INSTANTIATE_TEST_SUITE_P(
    Specials, NoHangTest,
    testing::Values(NoHangCase{"LoadFifoWithoutWriter", Special::FifoAlone, false, io_message::ReadPastEnd},
                    NoHangCase{"LoadFifoFromSilentWriter", Special::FifoWithSilentPeer, false,
                               "Resource temporarily unavailable"},
                    NoHangCase{"LoadFifoWithData", Special::FifoWithData, false, ""},
                    // The whole input has InputWaitMs.
                    NoHangCase{"LoadFifoFromTrickle", Special::FifoWithTrickle, false, io_message::TimedOut},
                    NoHangCase{"LoadSocket", Special::Socket, false, "No such device or address"},
                    NoHangCase{"SaveFifoWithoutReader", Special::FifoAlone, true, "No such device or address"},
                    NoHangCase{"SaveFifoWithReader", Special::FifoWithSilentPeer, true, ""},
                    NoHangCase{"SaveSocket", Special::Socket, true, "No such device or address"}),
    CaseName());

TEST(IoErrorMessage, EveryErrnoGetsAClearText)
{
    const std::pair<int, const char*> fixed[] = {
        {ENOENT, io_message::FileNotFound},
        {EACCES, io_message::AccessDenied},
        {EPERM, io_message::AccessDenied},
        {EROFS, io_message::AccessDenied},
        {ENOTDIR, io_message::AccessDenied},
        {EISDIR, io_message::AccessDenied},
        {ENOSPC, io_message::DiskFull},
        {EDQUOT, io_message::DiskFull},
        {EIO, io_message::DiskFull},
        {ENAMETOOLONG, io_message::InvalidFilename},
        {EMFILE, io_message::TooManyOpenFiles},
        {ENFILE, io_message::TooManyOpenFiles},
        {ETIMEDOUT, io_message::TimedOut},
    };
    for (const auto& [code, text] : fixed)
        EXPECT_EQ(IoErrorMessage(code), text) << "errno " << code;
    // ELOOP stands for the codes without a fixed text, which fall back to the system's own
    // description.
    EXPECT_EQ(IoErrorMessage(ELOOP), std::generic_category().message(ELOOP));
    EXPECT_FALSE(IoErrorMessage(ELOOP).empty());
}
