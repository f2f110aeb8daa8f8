// A save keeps what the user had: owner, group, permission bits, hard links,
// extended attributes and ACLs, symbolic links. Where a rename would lose
// any of it the file is written in place, and every failure there puts the
// old bytes back.
#include "image/ImageFile.h"
#include "tests/image/FileTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace rm4;
using namespace rm4::test;

namespace {

// What the user had of the file a path names.
struct Kept {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    int flags = 0; // inode flags, as chattr sets them
    bool pathIsLink = false;
    std::vector<std::pair<std::string, std::string>> attributes; // name and value, ACLs included

    friend bool operator==(const Kept&, const Kept&) = default;
    friend void PrintTo(const Kept& k, std::ostream* os)
    {
        *os << "owner " << k.owner << ", group " << k.group << ", mode " << std::oct << k.mode << std::dec << ", "
            << k.links << " links, flags " << std::hex << k.flags << std::dec
            << (k.pathIsLink ? ", through a link" : "");
        for (const auto& [name, value] : k.attributes)
            *os << ", " << name << " (" << value.size() << " bytes)";
    }
};

std::vector<std::string> AttributeNames(const fs::path& path)
{
    std::vector<char> list(4096);
    const ssize_t size = ::listxattr(path.c_str(), list.data(), list.size());
    std::vector<std::string> names;
    for (ssize_t start = 0; start < size;) {
        names.emplace_back(list.data() + start);
        start += static_cast<ssize_t>(names.back().size()) + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

Kept KeptOf(const fs::path& path)
{
    Kept kept;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return kept;
    kept.owner = info.st_uid;
    kept.group = info.st_gid;
    kept.mode = info.st_mode & 07777;
    kept.links = info.st_nlink;
    kept.pathIsLink = fs::is_symlink(path);
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        (void)::ioctl(fd, FS_IOC_GETFLAGS, &kept.flags);
        ::close(fd);
    }
    for (const std::string& name : AttributeNames(path)) {
        std::string value(4096, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        kept.attributes.emplace_back(name, value);
    }
    return kept;
}

std::string SetAttribute(const fs::path& path, const char* name, const std::string& value)
{
    if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0)
        return {};
    return std::string("this file system does not take ") + name + ": " + std::strerror(errno);
}

// A POSIX ACL as the kernel stores it in an extended attribute: a version,
// then entries of tag, permission and id, sorted by tag.
std::string Acl(std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries)
{
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, permission, id] : entries) {
        put(tag, 2);
        put(permission, 2);
        put(id, 4);
    }
    return bytes;
}

constexpr std::uint16_t UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20;
constexpr std::uint32_t NoId = 0xFFFFFFFF;

// A file of the saver's, in a folder of the saver's: the plain case.
std::string OwnFile(const fs::path& box)
{
    WriteFile(box / "font.bin", Pattern(256, 1));
    fs::permissions(box / "font.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    GiveToSaver(box / "font.bin");
    GiveToSaver(box);
    return {};
}

// Sets inode flags on the file, as chattr does.
std::string SetFlags(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int now = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &now) == 0 && (now |= flags, true)
        && ::ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
    std::string reason = set ? "" : std::string("this file system takes no inode flags: ") + std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    return reason;
}

enum class Saver { User, Root };

struct KeepCase {
    const char* name;
    friend void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }
    bool twoUsers; // needs root, to make files the saver does not own
    Saver saver; // User: nobody under root
    // Makes box/font.bin and whatever the case needs beside it; a reason to
    // skip, or "".
    std::string (*arrange)(const fs::path& box);
    const char* saved; // the name saved to, in box
    // Makes more files in box while the save runs, when it has written its
    // file and is on its way to rename it into place; what the user has
    // then is what the save must keep.
    void (*meanwhile)(const fs::path& box) = nullptr;
};

class KeepTest : public ImageFileTest, public testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTest, SaveKeepsWhatTheUserHad)
{
    const KeepCase& c = GetParam();
    if (c.twoUsers && !IsRoot())
        GTEST_SKIP() << "needs root to make a file owned by another user";
    const fs::path box = dir / "box";
    fs::create_directory(box);
    if (const std::string reason = c.arrange(box); !reason.empty())
        GTEST_SKIP() << reason;
    const fs::path path = box / c.saved;
    Kept before = KeptOf(path);
    std::vector<std::string> listing = Listing(box);
    const auto bytes = Pattern(256, 77);
    const auto save = [&] { SaveFileBytes(path.string(), bytes); };

    const std::function<void()> becomeSaver = c.saver == Saver::User ? DropPrivileges : [] {};
    if (c.meanwhile == nullptr) {
        EXPECT_EQ(MessageInChild(becomeSaver, save), "");
    } else {
        bool happened = false;
        const std::optional<std::string> message = MessageInChildStoppedAtRename(becomeSaver, save, [&] {
            // The save's own file is there too by now.
            const std::vector<std::string> present = Listing(box);
            c.meanwhile(box);
            for (const std::string& name : Listing(box)) {
                if (std::find(present.begin(), present.end(), name) == present.end())
                    listing.push_back(name);
            }
            std::sort(listing.begin(), listing.end());
            before = KeptOf(path);
            happened = true;
        });
        if (!message)
            GTEST_SKIP() << "this system does not allow tracing a child process";
        EXPECT_EQ(*message, "");
        ASSERT_TRUE(happened) << "the save renamed no file";
    }

    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(KeptOf(path), before);
    EXPECT_EQ(Listing(box), listing);
    for (const std::string& name : listing) {
        if (fs::is_regular_file(box / name) && fs::equivalent(box / name, path)) {
            EXPECT_EQ(ReadFile(box / name), bytes) << name << " is the same file";
        }
    }
    std::error_code ignored; // a folder without write permission is removed too
    fs::permissions(box, fs::perms::owner_all, fs::perm_options::add, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepTest,
    testing::Values(
        KeepCase{"OwnFile", false, Saver::User, OwnFile, "font.bin"},
        KeepCase{"SecondHardLink", false, Saver::User,
                 [](const fs::path& box) {
                     OwnFile(box);
                     fs::create_hard_link(box / "font.bin", box / "copy.bin");
                     return std::string();
                 },
                 "font.bin"},
        // The name was free when the save began; a file with a second link
        // appears under it before the new file is renamed there.
        KeepCase{"HardLinkThatAppearsMeanwhile", false, Saver::User,
                 [](const fs::path& box) {
                     GiveToSaver(box);
                     return std::string();
                 },
                 "font.bin",
                 [](const fs::path& box) {
                     OwnFile(box);
                     fs::create_hard_link(box / "font.bin", box / "copy.bin");
                 }},
        KeepCase{"SymbolicLink", false, Saver::User,
                 [](const fs::path& box) {
                     OwnFile(box);
                     fs::create_symlink("font.bin", box / "link.bin");
                     GiveToSaver(box / "link.bin");
                     return std::string();
                 },
                 "link.bin"},
        // Saved by root, who sees every attribute and so may rename: the
        // new file gets them all.
        KeepCase{"AttributeAndAcl", false, Saver::Root,
                 [](const fs::path& box) {
                     WriteFile(box / "font.bin", Pattern(256, 1));
                     const std::string reason = SetAttribute(box / "font.bin", "user.rm4.note", "kept");
                     return reason.empty() ? SetAttribute(box / "font.bin", "system.posix_acl_access",
                                                          Acl({{UserObj, 6, NoId},
                                                               {User, 6, 1234},
                                                               {GroupObj, 4, NoId},
                                                               {Mask, 6, NoId},
                                                               {Other, 0, NoId}}))
                                           : reason;
                 },
                 "font.bin"},
        // A new file would get the folder's default ACL, which the old one
        // does not have.
        KeepCase{
            "DefaultAclOfTheFolder", false, Saver::Root,
            [](const fs::path& box) {
                WriteFile(box / "font.bin", Pattern(256, 1));
                return SetAttribute(
                    box, "system.posix_acl_default",
                    Acl({{UserObj, 7, NoId}, {User, 7, 1234}, {GroupObj, 5, NoId}, {Mask, 7, NoId}, {Other, 5, NoId}}));
            },
            "font.bin"},
        KeepCase{"FolderWithoutWrite", false, Saver::User,
                 [](const fs::path& box) {
                     OwnFile(box);
                     fs::permissions(box,
                                     fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                         | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                     return std::string();
                 },
                 "font.bin"},
        // root:shared 664 in a folder root:shared 775: the saver may write
        // the file and the folder but does not own the file.
        KeepCase{"OtherOwnerSharedGroup", true, Saver::User,
                 [](const fs::path& box) {
                     WriteFile(box / "font.bin", Pattern(256, 1));
                     for (const fs::path& path : {box, box / "font.bin"}) {
                         if (::chown(path.c_str(), 0, SharedGroup) != 0)
                             return std::string("cannot chown");
                     }
                     fs::permissions(box,
                                     fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read
                                         | fs::perms::others_exec);
                     fs::permissions(box / "font.bin",
                                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                         | fs::perms::group_write | fs::perms::others_read);
                     return std::string();
                 },
                 "font.bin"},
        // A sticky folder anyone may write to, and a file anyone may write.
        KeepCase{"StickyFolderOtherOwner", true, Saver::User,
                 [](const fs::path& box) {
                     WriteFile(box / "font.bin", Pattern(256, 1));
                     fs::permissions(box / "font.bin",
                                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                         | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
                     fs::permissions(box, fs::perms::all | fs::perms::sticky_bit);
                     return std::string();
                 },
                 "font.bin"},
        // An attribute only root may set: the saver cannot give it to a new
        // file.
        KeepCase{"PrivilegedAttribute", true, Saver::User,
                 [](const fs::path& box) {
                     OwnFile(box);
                     return SetAttribute(box / "font.bin", "security.rm4.note", "kept");
                 },
                 "font.bin"},
        // An attribute the saver cannot even see.
        KeepCase{"HiddenAttribute", true, Saver::User,
                 [](const fs::path& box) {
                     OwnFile(box);
                     return SetAttribute(box / "font.bin", "trusted.rm4.note", "kept");
                 },
                 "font.bin"},
        // A file capability, which changing the group clears.
        KeepCase{"CapabilityAndGroup", true, Saver::Root,
                 [](const fs::path& box) {
                     WriteFile(box / "font.bin", Pattern(256, 1));
                     if (::chown((box / "font.bin").c_str(), 0, SharedGroup) != 0)
                         return std::string("cannot chown");
                     // Revision 2: the effective flag, then CAP_NET_BIND_SERVICE
                     // permitted.
                     std::string capability(20, '\0');
                     capability[0] = 1;
                     capability[3] = 2;
                     capability[5] = 4;
                     return SetAttribute(box / "font.bin", "security.capability", capability);
                 },
                 "font.bin"},
        KeepCase{"InodeFlags", true, Saver::Root,
                 [](const fs::path& box) {
                     WriteFile(box / "font.bin", Pattern(256, 1));
                     return SetFlags(box / "font.bin", FS_NODUMP_FL | FS_NOATIME_FL);
                 },
                 "font.bin"}),
    CaseName());

// ---- failures of the save in place ----------------------------------------

// Makes the system call fail with error from now on in this process.
void FailSystemCall(long number, int error)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        throw std::runtime_error(std::string("cannot filter system calls: ") + std::strerror(errno));
}

bool WriteText(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// Mounts a small tmpfs of its own on box, in a mount namespace of this
// process alone (a user namespace too where the process is no root).
std::string MountSmallTmpfs(const fs::path& box)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("this machine allows no mount namespace: ") + std::strerror(errno);
        if (!WriteText("/proc/self/setgroups", "deny")
            || !WriteText("/proc/self/uid_map", std::to_string(uid) + ' ' + std::to_string(uid) + " 1")
            || !WriteText("/proc/self/gid_map", std::to_string(gid) + ' ' + std::to_string(gid) + " 1"))
            return "cannot map the user into its namespace";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", box.c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

void FillFileSystem(const fs::path& box)
{
    const int fd = ::open((box / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::vector<char> page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {}
    ::close(fd);
}

// Gives up every capability, also those a user namespace granted.
void DropCapabilities()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    if (::syscall(SYS_capset, &header, none) != 0)
        throw std::runtime_error(std::string("cannot drop capabilities: ") + std::strerror(errno));
}

struct InPlaceFault {
    const char* name;
    friend void PrintTo(const InPlaceFault& c, std::ostream* os) { *os << c.name; }
    std::size_t oldSize;
    std::size_t newSize;
    bool fullFileSystem; // a small tmpfs of its own, filled up once the files are made
    // In the child right before the save, as the saver.
    void (*arm)();
    const char* message;
};

class InPlaceFaultTest : public ImageFileTest, public testing::WithParamInterface<InPlaceFault> {};

// The save goes in place as in the reported case, a folder the saver may
// not create files in, and the target has a second hard link too, which
// a rename would break.
TEST_P(InPlaceFaultTest, PutsTheOldBytesBack)
{
    const InPlaceFault& c = GetParam();
    const fs::path box = dir / "box";
    const auto oldBytes = Pattern(c.oldSize, 1);
    const auto newBytes = Pattern(c.newSize, 2);
    const ChildResult result = RunInChild([&] {
        fs::create_directory(box);
        if (c.fullFileSystem) {
            if (const std::string reason = MountSmallTmpfs(box); !reason.empty())
                return "skip: " + reason;
        }
        WriteFile(box / "font.bin", oldBytes);
        fs::create_hard_link(box / "font.bin", box / "copy.bin");
        if (c.fullFileSystem)
            FillFileSystem(box);
        GiveToSaver(box / "font.bin");
        GiveToSaver(box);
        fs::permissions(box, fs::perms::owner_read | fs::perms::owner_exec);
        DropPrivileges();
        DropCapabilities();
        c.arm();
        std::string report = MessageOf([&] { SaveFileBytes((box / "font.bin").string(), newBytes); });
        const auto font = ReadFile(box / "font.bin");
        report += font == oldBytes ? "\nold" : font == newBytes ? "\nnew" : "\nmixed";
        report += ReadFile(box / "copy.bin") == font ? "\nlinked" : "\nunlinked";
        for (const std::string& name : Listing(box))
            report += name == "filler" ? "" : ' ' + name;
        return report;
    });
    std::error_code ignored;
    fs::permissions(box, fs::perms::owner_all, fs::perm_options::add, ignored);
    ASSERT_EQ(result.signal, 0);
    if (result.text.starts_with("skip: "))
        GTEST_SKIP() << result.text.substr(6);
    EXPECT_EQ(result.text, std::string(c.message) + "\nold\nlinked copy.bin font.bin");
}

INSTANTIATE_TEST_SUITE_P(Faults, InPlaceFaultTest,
                         testing::Values(InPlaceFault{"FileSizeLimit", 4096, 12288, false,
                                                      [] {
                                                          (void)std::signal(SIGXFSZ, SIG_IGN);
                                                          const rlimit limit{6000, 6000};
                                                          ::setrlimit(RLIMIT_FSIZE, &limit);
                                                      },
                                                      io_message::FileTooLarge},
                                         InPlaceFault{"FullFileSystem", 4096, 16384, true, [] {}, io_message::DiskFull},
                                         InPlaceFault{"IoErrorOnSync", 4096, 4096, false,
                                                      [] { FailSystemCall(SYS_fsync, EIO); }, io_message::DiskFull},
                                         InPlaceFault{"IoErrorOnTruncate", 4096, 1000, false,
                                                      [] { FailSystemCall(SYS_ftruncate, EIO); },
                                                      io_message::DiskFull}),
                         CaseName());

// A file too large to keep in memory is not written in place: its old
// contents could not be put back.
TEST_F(ImageFileTest, InPlaceRefusesAFileTooLargeToPutBack)
{
    const fs::path large = dir / "large.bin";
    {
        std::ofstream(large, std::ios::binary).put('x');
    }
    fs::resize_file(large, InPlaceLimit + 1);
    fs::create_hard_link(large, dir / "large-copy.bin");
    EXPECT_EQ(MessageOf([&] { SaveFileBytes(large.string(), Pattern(256, 3)); }), io_message::FileTooLarge);
    EXPECT_EQ(fs::file_size(large), InPlaceLimit + 1);
}

// A file the saver may write but not read, in a folder the saver may not
// write: a plain save would succeed, and so does this one, without the old
// contents it cannot read.
TEST_F(ImageFileTest, InPlaceWritesAFileItCannotRead)
{
    const fs::path writeOnly = dir / "write-only.bin";
    WriteFile(writeOnly, Pattern(300, 4));
    fs::permissions(writeOnly, fs::perms::owner_write);
    GiveToSaver(writeOnly);
    EXPECT_EQ(MessageInChild(DropPrivileges, [&] { SaveFileBytes(writeOnly.string(), Pattern(256, 5)); }), "");
    fs::permissions(writeOnly, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(writeOnly), Pattern(256, 5));
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"write-only.bin"});
}

} // namespace
