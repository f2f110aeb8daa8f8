// Ends a saving process at every system call it makes, with SIGKILL and
// with each signal the cleanup handlers catch, and checks that the image on
// disk is always either the old one or the new one, in both ways of saving.
#include "image/ImageFile.h"
#include "tests/image/FileTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rm4;
using rm4::test::TracedChild;
using rm4::test::TracingAllowed;
namespace fs = std::filesystem;

namespace {

TBuf Filled(std::uint8_t value)
{
    TBuf image;
    image.fill(value);
    return image;
}

enum class Outcome { Killed, Finished, Failed };

// How the save is made: over a file of its own (renamed over), or over a
// file with a second hard link (written in place).
enum class Way { Rename, InPlace };

// Runs the save in a traced child and ends it with signal at its stop-th
// system-call stop (entry and exit each count); the child finishes when it
// makes fewer stops than that. Signals other than SIGKILL meet the
// program's cleanup handlers, and must still end the program.
Outcome SaveEndedAt(int stop, int signal, const std::string& path, const TBuf& image)
{
    TracedChild child(
        [signal] {
            // The handling the test relies on, whatever the test was started
            // with (nohup, a shell's trap or a blocked signal would keep the
            // signal from ending the program): the default, under the
            // program's own cleanup handlers.
            if (signal != SIGKILL) {
                (void)std::signal(signal, SIG_DFL);
                sigset_t unblocked;
                sigemptyset(&unblocked);
                sigaddset(&unblocked, signal);
                ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
                InstallSaveCleanup();
            }
            const rlimit noCore{0, 0}; // SIGXFSZ would dump core
            ::setrlimit(RLIMIT_CORE, &noCore);
        },
        [&] {
            try {
                SaveImageFile(path, image);
            } catch (...) {
                return 3;
            }
            return 0;
        });
    for (int seen = 0; child.nextStop();) {
        if (++seen == stop) {
            // The signal waits while the child is stopped and arrives as
            // soon as it runs on untraced.
            ::kill(child.pid(), signal);
            if (signal != SIGKILL)
                child.detach();
            const int status = child.wait();
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return Outcome::Finished; // the save was over, the child on its way out
            return WIFSIGNALED(status) && WTERMSIG(status) == signal ? Outcome::Killed : Outcome::Failed;
        }
    }
    const int status = child.status();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Failed;
}

class CrashSafeSave : public testing::TestWithParam<std::tuple<Way, int>> {};

} // namespace

TEST_P(CrashSafeSave, EndedAtAnySystemCallLeavesTheOldOrTheNewImage)
{
    const auto [way, signal] = GetParam();
    if (!TracingAllowed())
        GTEST_SKIP() << "this system does not allow tracing a child process";

    const test::TempDir folder("rm4crash");
    const fs::path& dir = folder.path();
    const fs::path target = dir / "font.bin";
    const fs::path copy = dir / "copy.bin";
    const TBuf oldImage = Filled(0x11);
    const TBuf newImage = Filled(0xEE);
    const std::vector<std::uint8_t> oldBytes(oldImage.begin(), oldImage.end());
    const std::vector<std::uint8_t> newBytes(newImage.begin(), newImage.end());
    SaveImageFile(target.string(), oldImage);
    if (way == Way::InPlace)
        fs::create_hard_link(target, copy);
    // A killed save may leave its temporary file; a save the cleanup
    // handlers saw end leaves nothing; a save in place never makes one.
    const std::size_t mayRemain = way == Way::Rename && signal == SIGKILL ? 1 : 0;

    int endedAt = 0;
    bool finished = false;
    for (int stop = 1; stop < 2000 && !finished; ++stop) {
        SaveImageFile(target.string(), oldImage);
        const Outcome outcome = SaveEndedAt(stop, signal, target.string(), newImage);
        ASSERT_NE(outcome, Outcome::Failed) << "at stop " << stop;
        finished = outcome == Outcome::Finished;
        if (!finished)
            endedAt = stop;

        const auto onDisk = folder.readBytes("font.bin");
        EXPECT_TRUE(onDisk == oldBytes || onDisk == newBytes) << "ended at system-call stop " << stop;
        if (finished) {
            EXPECT_EQ(onDisk, newBytes);
        }
        if (way == Way::InPlace) {
            EXPECT_EQ(folder.readBytes("copy.bin"), onDisk) << "the second link at stop " << stop;
        }

        std::vector<fs::path> strays;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path() != target && entry.path() != copy)
                strays.push_back(entry.path());
        EXPECT_LE(strays.size(), finished ? 0U : mayRemain) << "at stop " << stop;
        for (const auto& stray : strays)
            fs::remove(stray);
    }
    EXPECT_TRUE(finished);
    std::cout << "[   INFO   ] the save was ended at each of " << endedAt << " system-call stops\n";
    EXPECT_GT(endedAt, 10) << "the save should have been interrupted at many points";
}

INSTANTIATE_TEST_SUITE_P(Ways, CrashSafeSave,
                         testing::Combine(testing::Values(Way::Rename, Way::InPlace),
                                          testing::Values(SIGKILL, SIGINT, SIGTERM, SIGHUP, SIGXFSZ)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Way::Rename ? "Rename" : "InPlace")
                                 + sigabbrev_np(std::get<1>(info.param));
                         });
