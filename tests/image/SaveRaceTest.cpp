// Two saves of one file at once. The first is held at a chosen system call
// by tracing it and the second starts right then, so the race happens every
// time: the second must wait for the first and then save over what the
// first left, so that the file ends with the second's bytes, never with a
// mixture or with bytes that went to a file no longer there.
#include "image/ImageFile.h"
#include "tests/image/FileTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rm4;
using namespace rm4::test;

namespace {

// A child process that runs body, traced from its start.
class Traced {
public:
    Traced(const std::function<void()>& prepare, const std::function<void()>& body)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::alarm(20); // a save that waits forever fails the test instead of hanging it
            int status = 0;
            try {
                prepare();
                ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
                (void)::raise(SIGSTOP);
                body();
            } catch (...) {
                status = 3;
            }
            ::_exit(status);
        }
        ::waitpid(pid_, &status_, 0); // the SIGSTOP
        ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    }
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;
    ~Traced() { (void)finish(); }

    // Runs until it enters one of the system calls: true; false when it
    // ended first.
    bool runToCall(const std::vector<long>& numbers)
    {
        while (!ended()) {
            ::ptrace(PTRACE_SYSCALL, pid_, nullptr, nullptr);
            ::waitpid(pid_, &status_, 0);
            __ptrace_syscall_info info{};
            if (WIFSTOPPED(status_) && WSTOPSIG(status_) == (SIGTRAP | 0x80)
                && ::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) > 0
                && info.op == PTRACE_SYSCALL_INFO_ENTRY
                && std::find(numbers.begin(), numbers.end(), static_cast<long>(info.entry.nr)) != numbers.end())
                return true;
        }
        return false;
    }

    // Lets it run on untraced.
    void release()
    {
        if (!ended() && !released_)
            ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
        released_ = true;
    }

    // Lets it run to its end: its exit status, -1 when a signal ended it.
    int finish()
    {
        release();
        while (!ended())
            ::waitpid(pid_, &status_, 0);
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    bool ended() const { return WIFEXITED(status_) || WIFSIGNALED(status_); }

    pid_t pid_ = -1;
    int status_ = 0;
    bool released_ = false;
};

struct RaceCase {
    const char* name;
    friend void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }
    bool twoUsers; // needs root: the second saver drops its privileges
    // Makes dir/font.bin holding old and whatever the case needs beside it.
    void (*arrange)(const fs::path& dir, const std::vector<std::uint8_t>& old);
    // Where the first save is held while the second one runs.
    std::vector<long> heldAt;
};

class SaveRaceTest : public ImageFileTest, public testing::WithParamInterface<RaceCase> {};

TEST_P(SaveRaceTest, TheSecondSaveWaitsAndItsBytesStay)
{
    const RaceCase& c = GetParam();
    if (c.twoUsers && !IsRoot())
        GTEST_SKIP() << "needs root to save as two users";
    const fs::path target = dir / "font.bin";
    const auto first = Pattern(256, 1);
    const auto second = Pattern(65536, 2);
    c.arrange(dir, Pattern(256, 3));
    const std::vector<std::string> listing = Listing(dir);

    Traced held([] {}, [&] { SaveFileBytes(target.string(), first); });
    ASSERT_TRUE(held.runToCall(c.heldAt));
    // The second save runs until it waits for the first, or to its end.
    Traced racing(
        c.twoUsers ? DropPrivileges : [] {}, [&] { SaveFileBytes(target.string(), second); });
    (void)racing.runToCall({SYS_flock});
    racing.release();

    EXPECT_EQ(held.finish(), 0);
    EXPECT_EQ(racing.finish(), 0);
    EXPECT_EQ(ReadFile(target), second);
    EXPECT_EQ(Listing(dir), listing);
    for (const std::string& name : listing)
        EXPECT_EQ(ReadFile(dir / name), second) << name;
}

INSTANTIATE_TEST_SUITE_P(Races, SaveRaceTest,
                         testing::Values(
                             // A second hard link: both save in place; the first is held just
                             // before it writes, after it has read the old contents.
                             RaceCase{"InPlaceAgainstInPlace",
                                      false,
                                      [](const fs::path& dir, const std::vector<std::uint8_t>& old) {
                                          WriteFile(dir / "font.bin", old);
                                          fs::create_hard_link(dir / "font.bin", dir / "copy.bin");
                                      },
                                      {SYS_pwrite64}},
                             // root's file that anyone may write: root renames a new file over
                             // it while the other user, who must write in place, waits for the
                             // file that is about to be replaced.
                             RaceCase{"InPlaceAgainstRename",
                                      true,
                                      [](const fs::path& dir, const std::vector<std::uint8_t>& old) {
                                          WriteFile(dir / "font.bin", old);
                                          fs::permissions(dir / "font.bin",
                                                          fs::perms::owner_read | fs::perms::owner_write
                                                              | fs::perms::group_read | fs::perms::group_write
                                                              | fs::perms::others_read | fs::perms::others_write);
                                      },
                                      {SYS_rename, SYS_renameat, SYS_renameat2}}),
                         CaseName());

} // namespace
