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

enum class Outcome { Killed, Finished, Failed };

// How the save is made: a new file under a name nothing exists under yet;
// over a file of its own (renamed over); over a file with a second hard
// link (written in place), of the same size or shrinking from a whole chip
// to the image.
enum class Way { NewFile, Rename, InPlace, InPlaceShrinking };

const char* WayName(Way way)
{
    switch (way) {
    case Way::NewFile: return "NewFile";
    case Way::Rename: return "Rename";
    case Way::InPlace: return "InPlace";
    case Way::InPlaceShrinking: return "InPlaceShrinking";
    }
    return "";
}

// Runs the save in a traced child and ends it with signal at its stop-th
// system-call stop (entry and exit each count); the child finishes when it
// makes fewer stops than that. Signals other than SIGKILL meet the
// program's cleanup handlers, and must still end the program.
Outcome SaveEndedAt(int stop, int signal, const std::string& path, const std::vector<std::uint8_t>& bytes)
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
                SaveFileBytes(path, bytes);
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
    if (way == Way::Rename && ::geteuid() != 0)
        GTEST_SKIP() << "only root, who sees every attribute a file may have, saves by a rename";

    const test::TempDir folder("rm4crash");
    const fs::path& dir = folder.path();
    const fs::path target = dir / "font.bin";
    const fs::path copy = dir / "copy.bin";
    const std::vector<std::uint8_t> oldBytes(way == Way::InPlaceShrinking ? 65536 : 256, 0x11);
    const std::vector<std::uint8_t> newBytes(256, 0xEE);
    const bool inPlace = way == Way::InPlace || way == Way::InPlaceShrinking;
    const bool killed = signal == SIGKILL;

    int endedAt = 0;
    int leftOne = 0; // stops after which a file was left beside the target
    bool finished = false;
    for (int stop = 1; stop < 2000 && !finished; ++stop) {
        fs::remove(target);
        fs::remove(copy);
        if (way != Way::NewFile)
            SaveFileBytes(target.string(), oldBytes);
        if (inPlace)
            fs::create_hard_link(target, copy);
        const Outcome outcome = SaveEndedAt(stop, signal, target.string(), newBytes);
        ASSERT_NE(outcome, Outcome::Failed) << "at stop " << stop;
        finished = outcome == Outcome::Finished;
        if (!finished)
            endedAt = stop;

        std::vector<std::vector<std::uint8_t>> strays;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() != target && entry.path() != copy)
                strays.push_back(test::ReadFile(entry.path()));
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() != target && entry.path() != copy)
                fs::remove(entry.path());
        }
        const bool exists = fs::exists(target);
        const auto onDisk = folder.readBytes("font.bin");
        if (finished || way != Way::NewFile) {
            EXPECT_TRUE(exists) << "at stop " << stop;
        }
        if (finished) {
            EXPECT_EQ(onDisk, newBytes);
            EXPECT_TRUE(strays.empty()) << "at stop " << stop;
            continue;
        }
        if (inPlace) {
            EXPECT_EQ(folder.readBytes("copy.bin"), onDisk) << "the second link at stop " << stop;
        }
        if (!killed) {
            // The handlers put the old bytes back, or let the save end.
            EXPECT_TRUE(!exists || onDisk == oldBytes || onDisk == newBytes) << "at stop " << stop;
            EXPECT_TRUE(strays.empty()) << "at stop " << stop;
            continue;
        }
        // A killed save leaves at most one file beside the target: in place,
        // the copy of the old contents, which may be needed; renaming, the
        // complete new file, in the moment between naming it and renaming it
        // over the target.
        ASSERT_LE(strays.size(), 1U) << "at stop " << stop;
        leftOne += strays.empty() ? 0 : 1;
        const bool recovered = strays.size() == 1 && strays.front() == oldBytes;
        if (!strays.empty()) {
            EXPECT_EQ(strays.front(), inPlace ? oldBytes : newBytes) << "at stop " << stop;
        }
        EXPECT_TRUE(!exists || onDisk == oldBytes || onDisk == newBytes || (inPlace && recovered))
            << "at stop " << stop;
    }
    EXPECT_TRUE(finished);
    std::cout << "[   INFO   ] the save was ended at each of " << endedAt << " system-call stops";
    if (killed)
        std::cout << "; " << leftOne << " left a file beside the target";
    std::cout << '\n';
    EXPECT_GT(endedAt, 10) << "the save should have been interrupted at many points";
    if (way == Way::NewFile || way == Way::Rename) {
        EXPECT_LE(leftOne, way == Way::Rename ? 2 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, CrashSafeSave,
                         testing::Combine(testing::Values(Way::NewFile, Way::Rename, Way::InPlace,
                                                          Way::InPlaceShrinking),
                                          testing::Values(SIGKILL, SIGINT, SIGTERM, SIGHUP)),
                         [](const auto& info) {
                             return std::string(WayName(std::get<0>(info.param)))
                                 + sigabbrev_np(std::get<1>(info.param));
                         });
