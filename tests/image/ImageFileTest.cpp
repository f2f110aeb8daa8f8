#include "image/ImageFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rm4;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
    return bytes;
}

TBuf ImageOf(const std::vector<std::uint8_t>& bytes)
{
    TBuf image{};
    std::copy_n(bytes.begin(), image.size(), image.begin());
    return image;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs an image-file call in a child process (to drop root's privileges or
// lower its limits without touching the test process) and returns the
// message of the error it raised, or "" when it succeeded.
std::string MessageInChild(const std::function<void()>& prepare, const std::function<void()>& call)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string message;
        try {
            prepare();
            call();
        } catch (const ImageIoError& error) {
            message = error.what();
        } catch (const std::exception& error) {
            message = std::string("unexpected: ") + error.what();
        }
        if (::write(pipeFds[1], message.data(), message.size()) < 0) {}
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

// Becomes an ordinary user: root opens every file whatever its permission
// bits, and CI runs as root.
void DropPrivileges()
{
    if (::geteuid() != 0)
        return;
    constexpr uid_t Nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        throw std::runtime_error("cannot drop privileges");
}

class ImageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Others may enter, so that a child with dropped privileges reaches the files.
        fs::permissions(dir,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                            | fs::perms::others_exec);
    }
    const test::TempDir folder{"rm4imagefile"};
    const fs::path& dir = folder.path();
};

} // namespace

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

INSTANTIATE_TEST_SUITE_P(Sizes, LoadBySizeTest,
                         testing::Values(LoadCase{"Exact", 256, nullptr}, LoadCase{"Longer", 300, nullptr},
                                         LoadCase{"OneShort", 255, IoMessage::ReadPastEnd},
                                         LoadCase{"Empty", 0, IoMessage::ReadPastEnd}),
                         rm4::test::CaseName());

TEST_F(ImageFileTest, TrailingBytesSurviveLoadEditAndSave)
{
    const auto bytes = Pattern(256, 11);
    WriteFile(dir / "in.bin", bytes);
    TBuf image = LoadImageFile((dir / "in.bin").string());
    for (int addr = 0; addr <= LastSlotAddr; addr += SlotSize)
        StoreGlyph(image, addr, {0, 0, 0, 0, 0, 0, 0, 0, 0x01});
    SaveImageFile((dir / "out.bin").string(), image);

    const auto saved = ReadFile(dir / "out.bin");
    ASSERT_EQ(saved.size(), 256U);
    EXPECT_TRUE(std::equal(saved.begin() + 252, saved.end(), bytes.begin() + 252));
    EXPECT_EQ(LoadImageFile((dir / "out.bin").string()), image);
}

// Faults that every user, root included, runs into.
struct FaultCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> target;
    bool save; // false: load
    const char* message;
};

class FaultTest : public ImageFileTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, GivesTheFixedMessage)
{
    const FaultCase& c = GetParam();
    WriteFile(dir / "plain.bin", Pattern(256, 1));
    fs::create_directory(dir / "folder");
    const std::string path = c.target(dir);
    try {
        if (c.save)
            SaveImageFile(path, ImageOf(Pattern(256, 2)));
        else
            (void)LoadImageFile(path);
        ADD_FAILURE() << "no error for " << path;
    } catch (const ImageIoError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(ReadFile(dir / "plain.bin"), Pattern(256, 1));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"folder", "plain.bin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(FaultCase{"LoadMissing", [](const fs::path& d) { return (d / "missing.bin").string(); }, false,
                              IoMessage::FileNotFound},
                    FaultCase{"SaveIntoMissingFolder",
                              [](const fs::path& d) { return (d / "nowhere" / "x.bin").string(); }, true,
                              IoMessage::FileNotFound},
                    FaultCase{"LoadFolder", [](const fs::path& d) { return (d / "folder").string(); }, false,
                              IoMessage::AccessDenied},
                    FaultCase{"SaveOverFolder", [](const fs::path& d) { return (d / "folder").string(); }, true,
                              IoMessage::AccessDenied},
                    FaultCase{"LoadThroughFile", [](const fs::path& d) { return (d / "plain.bin" / "x.bin").string(); },
                              false, IoMessage::AccessDenied},
                    FaultCase{"SaveThroughFile", [](const fs::path& d) { return (d / "plain.bin" / "x.bin").string(); },
                              true, IoMessage::AccessDenied},
                    FaultCase{"LoadLongName", [](const fs::path& d) { return (d / std::string(300, 'n')).string(); },
                              false, IoMessage::InvalidFilename},
                    FaultCase{"SaveLongName", [](const fs::path& d) { return (d / std::string(300, 'n')).string(); },
                              true, IoMessage::InvalidFilename},
                    FaultCase{"SaveFullDevice", [](const fs::path&) { return std::string("/dev/full"); }, true,
                              IoMessage::DiskFull}),
    rm4::test::CaseName());

TEST_F(ImageFileTest, WithoutPermissionAccessIsDenied)
{
    const auto old = Pattern(256, 5);
    WriteFile(dir / "secret.bin", old);
    fs::permissions(dir / "secret.bin", fs::perms::none);
    EXPECT_EQ(MessageInChild(DropPrivileges, [&] { (void)LoadImageFile((dir / "secret.bin").string()); }),
              IoMessage::AccessDenied);

    // A read-only file in a folder anyone may write to: the save must not
    // replace it by renaming a new file over it.
    fs::permissions(dir, fs::perms::all);
    WriteFile(dir / "readonly.bin", old);
    fs::permissions(dir / "readonly.bin", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(MessageInChild(DropPrivileges,
                             [&] { SaveImageFile((dir / "readonly.bin").string(), ImageOf(Pattern(256, 6))); }),
              IoMessage::AccessDenied);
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
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
    };
    EXPECT_EQ(MessageInChild(noHandles, [&] { (void)LoadImageFile((dir / "font.bin").string()); }),
              IoMessage::TooManyOpenFiles);
    EXPECT_EQ(MessageInChild(noHandles, [&] { SaveImageFile((dir / "font.bin").string(), TBuf{}); }),
              IoMessage::TooManyOpenFiles);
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
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const std::string message
        = MessageInChild(smallFiles, [&] { SaveImageFile((dir / "font.bin").string(), ImageOf(Pattern(256, 9))); });
    EXPECT_FALSE(message.empty()) << "the save must report the failure";
    EXPECT_EQ(ReadFile(dir / "font.bin"), old);
    EXPECT_EQ(fs::status(dir / "font.bin").permissions(), modeBefore);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"font.bin"}));
}

TEST_F(ImageFileTest, SaveKeepsPermissionsAndSymbolicLinks)
{
    WriteFile(dir / "font.bin", Pattern(256, 1));
    fs::permissions(dir / "font.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("font.bin", dir / "link.bin");

    const TBuf image = ImageOf(Pattern(256, 4));
    SaveImageFile((dir / "link.bin").string(), image);

    EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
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
    EXPECT_EQ(ReadFileBytes((dir / "small.hex").string(), 10), Pattern(10, 1));
    try {
        (void)ReadFileBytes((dir / "small.hex").string(), 9);
        ADD_FAILURE() << "an oversized file was read";
    } catch (const ImageIoError& error) {
        EXPECT_STREQ(error.what(), IoMessage::FileTooLarge);
    }
}

TEST(IoErrorMessage, EveryErrnoGetsAClearText)
{
    const std::pair<int, const char*> fixed[] = {
        {ENOENT, IoMessage::FileNotFound},
        {EACCES, IoMessage::AccessDenied},
        {EPERM, IoMessage::AccessDenied},
        {EROFS, IoMessage::AccessDenied},
        {ENOTDIR, IoMessage::AccessDenied},
        {EISDIR, IoMessage::AccessDenied},
        {ENOSPC, IoMessage::DiskFull},
        {EDQUOT, IoMessage::DiskFull},
        {EIO, IoMessage::DiskFull},
        {ENAMETOOLONG, IoMessage::InvalidFilename},
        {EMFILE, IoMessage::TooManyOpenFiles},
        {ENFILE, IoMessage::TooManyOpenFiles},
    };
    for (const auto& [code, text] : fixed)
        EXPECT_EQ(IoErrorMessage(code), text) << "errno " << code;
    EXPECT_EQ(IoErrorMessage(ELOOP), std::generic_category().message(ELOOP));
    EXPECT_FALSE(IoErrorMessage(ELOOP).empty());
}
