// Kills a saving process at every system call it makes and checks that the
// image on disk is always either the old one or the new one.
#include "image/ImageFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rm4;
namespace fs = std::filesystem;

namespace {

TBuf Filled(std::uint8_t value)
{
    TBuf image;
    image.fill(value);
    return image;
}

enum class Outcome { Killed, Finished, Failed };

// Runs the save in a traced child and kills it with SIGKILL at its stop-th
// system-call stop (entry and exit each count); the child finishes when it
// makes fewer stops than that.
Outcome SaveKilledAt(int stop, const std::string& path, const TBuf& image)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        (void)::raise(SIGSTOP);
        try {
            SaveImageFile(path, image);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0); // the SIGSTOP
    if (!WIFSTOPPED(status))
        return Outcome::Failed;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    for (int seen = 0;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0)
            return Outcome::Failed;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Failed;
        if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80) && ++seen == stop) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return Outcome::Killed;
        }
    }
}

bool TracingAllowed()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(CrashSafeSave, KilledAtAnySystemCallLeavesTheOldOrTheNewImage)
{
    if (!TracingAllowed())
        GTEST_SKIP() << "this system does not allow tracing a child process";

    const test::TempDir folder("rm4crash");
    const fs::path& dir = folder.path();
    const fs::path target = dir / "font.bin";
    const TBuf oldImage = Filled(0x11);
    const TBuf newImage = Filled(0xEE);
    const std::vector<std::uint8_t> oldBytes(oldImage.begin(), oldImage.end());
    const std::vector<std::uint8_t> newBytes(newImage.begin(), newImage.end());

    int killedAt = 0;
    bool finished = false;
    for (int stop = 1; stop < 2000 && !finished; ++stop) {
        SaveImageFile(target.string(), oldImage);
        const Outcome outcome = SaveKilledAt(stop, target.string(), newImage);
        ASSERT_NE(outcome, Outcome::Failed) << "at stop " << stop;
        finished = outcome == Outcome::Finished;
        if (!finished)
            killedAt = stop;

        const auto onDisk = folder.readBytes("font.bin");
        EXPECT_TRUE(onDisk == oldBytes || onDisk == newBytes) << "killed at system-call stop " << stop;
        if (finished) {
            EXPECT_EQ(onDisk, newBytes);
        }

        // At most the one temporary file of the killed save is left over.
        std::vector<fs::path> strays;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path() != target)
                strays.push_back(entry.path());
        EXPECT_LE(strays.size(), finished ? 0U : 1U) << "at stop " << stop;
        for (const auto& stray : strays)
            fs::remove(stray);
    }
    EXPECT_TRUE(finished);
    std::cout << "[   INFO   ] the save was killed at each of " << killedAt << " system-call stops\n";
    EXPECT_GT(killedAt, 10) << "the save should have been interrupted at many points";
}
