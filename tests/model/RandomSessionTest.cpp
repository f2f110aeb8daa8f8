// Random sessions: long random sequences of user actions on the real editor
// window, with a model of the documented behaviour beside it. After every
// step the window and the model must agree on everything the user can see
// or the program keeps, and a few invariants must hold of the window alone.
//
// The sessions' files are real files in a fresh folder of each session's own.
// Every run prints its seeds. To replay or extend one session:
//   RM4_SEED=<seed> [RM4_STEPS=<steps>] random_session_tests
// and to run other seeds:  RM4_SEEDS=<first>-<last> [RM4_STEPS=<steps>]
// A failing session is cut down to a short list of actions that still fails.
#include "tests/model/SessionActions.h"
#include "tests/model/SessionFiles.h"
#include "tests/model/WindowSession.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rm4::model {
namespace {

struct Failure {
    std::size_t step; // the failing action's index; none when the start already differs
    std::string message;
};

constexpr std::size_t AtStart = static_cast<std::size_t>(-1);

// A fresh folder for a session's files, in memory when the system has such
// a folder: saving flushes every file to its disk.
QString FolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/rm4-session-XXXXXX");
}

// Runs actions in a fresh window with fresh files made from seed, taken
// from next until it gives none, and stops at the first difference.
// Failures reported by the dialog stand-in (a question nobody expected, an
// answer never asked for) count as differences of the step they happen in.
template <typename Source>
std::optional<Failure> RunSession(std::uint64_t seed, Source&& next, std::vector<Action>& done)
{
    const QTemporaryDir folder(FolderTemplate());
    if (!folder.isValid())
        return Failure{AtStart, "no folder for the session's files\n"};
    testing::TestPartResultArray reported;
    std::optional<Failure> failure;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &reported);
        WindowSession session(CreateSessionFiles(folder.path().toStdString(), seed));
        if (std::string diff = session.start(); !diff.empty())
            failure = Failure{AtStart, diff};
        while (!failure) {
            const std::optional<Action> a = next(session.model());
            if (!a)
                break;
            done.push_back(*a);
            std::string diff = session.step(*a);
            for (int i = 0; i < reported.size(); ++i)
                diff += reported.GetTestPartResult(i).message() + std::string("\n");
            if (!diff.empty())
                failure = Failure{done.size() - 1, diff};
        }
    }
    if (!failure && reported.size() > 0)
        failure = Failure{done.size() - 1, reported.GetTestPartResult(0).message()};
    return failure;
}

std::optional<Failure> Replay(std::uint64_t seed, const std::vector<Action>& actions)
{
    std::size_t i = 0;
    std::vector<Action> done;
    return RunSession(
        seed,
        [&](const EditorModel&) { return i < actions.size() ? std::optional<Action>(actions[i++]) : std::nullopt; },
        done);
}

// Cuts a failing list of actions down by dropping runs of actions for as
// long as what is left still fails.
std::vector<Action> Shrink(std::uint64_t seed, std::vector<Action> actions)
{
    int budget = 400;
    for (std::size_t chunk = std::max<std::size_t>(1, actions.size() / 2); budget > 0;) {
        bool dropped = false;
        for (std::size_t start = 0; start < actions.size() && budget > 0; --budget) {
            std::vector<Action> fewer(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(start));
            fewer.insert(fewer.end(),
                         actions.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, actions.size())),
                         actions.end());
            if (const auto failure = Replay(seed, fewer); failure && failure->step != AtStart) {
                fewer.resize(failure->step + 1);
                actions = std::move(fewer);
                dropped = true;
            } else {
                start += chunk;
            }
        }
        if (!dropped) {
            if (chunk == 1)
                break;
            chunk /= 2;
        }
    }
    return actions;
}

struct Settings {
    std::uint64_t firstSeed = 1;
    std::uint64_t lastSeed = 192;
    std::size_t steps = 300;
    bool defaults = true;
};

Settings ReadSettings()
{
    Settings s;
    if (const char* seed = std::getenv("RM4_SEED")) {
        s.firstSeed = s.lastSeed = std::strtoull(seed, nullptr, 10);
        s.defaults = false;
    }
    if (const char* seeds = std::getenv("RM4_SEEDS")) {
        char* end = nullptr;
        s.firstSeed = std::strtoull(seeds, &end, 10);
        s.lastSeed = *end == '-' ? std::strtoull(end + 1, nullptr, 10) : s.firstSeed;
        s.defaults = false;
    }
    if (const char* steps = std::getenv("RM4_STEPS")) {
        s.steps = std::strtoull(steps, nullptr, 10);
        s.defaults = false;
    }
    return s;
}

void PrintCoverage(const Coverage& coverage)
{
    std::printf("runs of each action by the state it started from (U unwritten edits, S unsaved changes,\n"
                "E error shown; first, middle or last slot; - where the action cannot be told apart):\n"
                "%-20s",
                "");
    for (std::size_t s = 0; s < State::Count; ++s)
        std::printf(" %5s", StateShortName(State::fromIndex(s)).c_str());
    std::printf("\n");
    long least = -1;
    for (std::size_t k = 0; k < CkCount; ++k) {
        std::printf("%-20s", CoverageNames[k]);
        for (std::size_t s = 0; s < State::Count; ++s) {
            if (Applicable(static_cast<CoverageKind>(k), State::fromIndex(s))) {
                std::printf(" %5ld", coverage[k][s]);
                least = least < 0 ? coverage[k][s] : std::min(least, coverage[k][s]);
            } else {
                std::printf(" %5s", "-");
            }
        }
        std::printf("\n");
    }
    std::printf("fewest runs of one action in one state: %ld\n", least);
}

// The less common ways of the file commands that must have been taken.
const std::vector<std::string> WantedNotes{
    "Load: File not found",
    "Load: Access denied",
    "Load: Read past end of file",
    "Load: Invalid filename",
    "Save: File not found",
    "Save: Access denied", // a folder, a path through a file, a folder no one may write to
    "Save: Disk Full",
    "Save: Invalid filename",
    "Save: No such device or address", // a FIFO without a reader
    "Exit: Disk Full", // a failed save inside Exit keeps the program running
    "Load stopped: save cancelled",
    "Exit stopped: save cancelled",
    "Load stopped: Write refused the glyph",
    "Save stopped: Write refused the glyph",
    "Exit stopped: Write refused the glyph",
};

TEST(RandomSession, WindowFollowsTheModel)
{
    const Settings settings = ReadSettings();
    std::printf("random sessions: seeds %llu to %llu, %zu steps each\n",
                static_cast<unsigned long long>(settings.firstSeed), static_cast<unsigned long long>(settings.lastSeed),
                settings.steps);
    (void)std::fflush(stdout);

    Coverage coverage{};
    std::map<std::string, long> notes;
    for (std::uint64_t seed = settings.firstSeed; seed <= settings.lastSeed; ++seed) {
        Generator generator(seed);
        std::vector<Action> done;
        const auto failure = RunSession(
            seed,
            [&](const EditorModel& m) -> std::optional<Action> {
                if (done.size() == settings.steps)
                    return std::nullopt;
                const Action a = generator.next(m);
                if (const auto kind = CoverageOf(a, m))
                    ++coverage[*kind][StateOf(m).index()];
                for (const std::string& note : NotesOf(a, m))
                    ++notes[note];
                return a;
            },
            done);
        if (!failure)
            continue;
        if (failure->step == AtStart)
            FAIL() << "seed " << seed << ": the window differs from the model at start:\n" << failure->message;
        const std::vector<Action> failing(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(failure->step + 1));
        const std::vector<Action> shortest = Shrink(seed, failing);
        const auto again = Replay(seed, shortest);
        FAIL() << "seed " << seed << " differs at step " << failure->step + 1 << " (" << Describe(failing.back())
               << "):\n"
               << failure->message << "replay: RM4_SEED=" << seed << " RM4_STEPS=" << failure->step + 1
               << "\nthe actions:" << DescribeAll(failing) << "\n\nthe same kind of failure after only these "
               << shortest.size() << " actions:" << DescribeAll(shortest) << '\n'
               << (again ? again->message : std::string("(it no longer fails)\n"));
    }

    PrintCoverage(coverage);
    std::printf("file failures and file commands stopped by their prompts:\n");
    for (const auto& [note, count] : notes)
        std::printf("  %6ld  %s\n", count, note.c_str());
    if (!settings.defaults)
        return;
    // Every kind of action in every state the editor can be in, a few times,
    // and every failure and stop of the file commands.
    for (std::size_t k = 0; k < CkCount; ++k) {
        for (std::size_t s = 0; s < State::Count; ++s) {
            const State state = State::fromIndex(s);
            if (Applicable(static_cast<CoverageKind>(k), state)) {
                EXPECT_GE(coverage[k][s], 3) << CoverageNames[k] << " with " << StateName(state);
            }
        }
    }
    for (const std::string& note : WantedNotes)
        EXPECT_GE(notes[note], 3) << note;
}

} // namespace
} // namespace rm4::model
