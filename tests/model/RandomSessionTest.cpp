// Random sessions: long random sequences of user actions on the real editor
// window, with a model of the documented behaviour beside it. After every
// step the window and the model must agree on everything the user can see
// or the program keeps, and a few invariants must hold of the window alone.
//
// Every run prints its seeds. To replay or extend one session:
//   RM4_SEED=<seed> [RM4_STEPS=<steps>] random_session_tests
// and to run other seeds:  RM4_SEEDS=<first>-<last> [RM4_STEPS=<steps>]
// A failing session is cut down to a short list of actions that still fails.
#include "tests/model/SessionActions.h"
#include "tests/model/WindowSession.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace model;

struct Failure {
    std::size_t step; // the failing action's index; none when the start already differs
    std::string message;
};

constexpr std::size_t AtStart = static_cast<std::size_t>(-1);

// Runs actions in a fresh window, taken from next until it gives none, and
// stops at the first difference. Failures reported by the dialog stand-in
// (a question nobody expected, an answer never asked for) count as
// differences of the step they happen in.
template <typename Source>
std::optional<Failure> RunSession(Source&& next, std::vector<Action>& done)
{
    testing::TestPartResultArray reported;
    std::optional<Failure> failure;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &reported);
        WindowSession session;
        if (std::string diff = session.Start(); !diff.empty())
            failure = Failure{AtStart, diff};
        while (!failure) {
            const std::optional<Action> a = next(session.Model());
            if (!a)
                break;
            done.push_back(*a);
            std::string diff = session.Step(*a);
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

std::optional<Failure> Replay(const std::vector<Action>& actions)
{
    std::size_t i = 0;
    std::vector<Action> done;
    return RunSession(
        [&](const EditorModel&) { return i < actions.size() ? std::optional<Action>(actions[i++]) : std::nullopt; },
        done);
}

// Cuts a failing list of actions down by dropping runs of actions for as
// long as what is left still fails.
std::vector<Action> Shrink(std::vector<Action> actions)
{
    int budget = 400;
    for (std::size_t chunk = std::max<std::size_t>(1, actions.size() / 2); budget > 0;) {
        bool dropped = false;
        for (std::size_t start = 0; start < actions.size() && budget > 0; --budget) {
            std::vector<Action> fewer(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(start));
            fewer.insert(fewer.end(),
                         actions.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, actions.size())),
                         actions.end());
            if (const auto failure = Replay(fewer); failure && failure->step != AtStart) {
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
    std::uint64_t lastSeed = 120;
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
                "E error shown; first, middle or last slot; - unreachable, or the action cannot be told apart):\n"
                "%-18s",
                "");
    for (std::size_t s = 0; s < State::Count; ++s)
        std::printf(" %6s", StateShortName(State::FromIndex(s)).c_str());
    std::printf("\n");
    long least = -1;
    for (std::size_t k = 0; k < CkCount; ++k) {
        std::printf("%-18s", CoverageNames[k]);
        for (std::size_t s = 0; s < State::Count; ++s) {
            const State state = State::FromIndex(s);
            if (Reachable(state) && Applicable(static_cast<CoverageKind>(k), state)) {
                std::printf(" %6ld", coverage[k][s]);
                least = least < 0 ? coverage[k][s] : std::min(least, coverage[k][s]);
            } else {
                std::printf(" %6s", "-");
            }
        }
        std::printf("\n");
    }
    std::printf("fewest runs of one action in one state: %ld\n", least);
}

TEST(RandomSession, WindowFollowsTheModel)
{
    const Settings settings = ReadSettings();
    std::printf("random sessions: seeds %llu to %llu, %zu steps each\n",
                static_cast<unsigned long long>(settings.firstSeed), static_cast<unsigned long long>(settings.lastSeed),
                settings.steps);
    std::fflush(stdout);

    Coverage coverage{};
    for (std::uint64_t seed = settings.firstSeed; seed <= settings.lastSeed; ++seed) {
        Generator generator(seed);
        std::vector<Action> done;
        const auto failure = RunSession(
            [&](const EditorModel& m) -> std::optional<Action> {
                if (done.size() == settings.steps)
                    return std::nullopt;
                const Action a = generator.Next(m);
                if (const auto kind = CoverageOf(a, m))
                    ++coverage[*kind][StateOf(m).Index()];
                return a;
            },
            done);
        if (!failure)
            continue;
        if (failure->step == AtStart)
            FAIL() << "seed " << seed << ": the window differs from the model at start:\n" << failure->message;
        const std::vector<Action> failing(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(failure->step + 1));
        const std::vector<Action> shortest = Shrink(failing);
        const auto again = Replay(shortest);
        FAIL() << "seed " << seed << " differs at step " << failure->step + 1 << " (" << Describe(failing.back())
               << "):\n"
               << failure->message << "replay: RM4_SEED=" << seed << " RM4_STEPS=" << failure->step + 1
               << "\nthe actions:" << DescribeAll(failing) << "\n\nthe same kind of failure after only these "
               << shortest.size() << " actions:" << DescribeAll(shortest) << '\n'
               << (again ? again->message : std::string("(it no longer fails)\n"));
    }

    PrintCoverage(coverage);
    // Every kind of action in every state the editor can reach, a few
    // times, and never in a state thought unreachable.
    for (std::size_t k = 0; k < CkCount; ++k) {
        for (std::size_t s = 0; s < State::Count; ++s) {
            const State state = State::FromIndex(s);
            if (!Reachable(state)) {
                EXPECT_EQ(coverage[k][s], 0)
                    << CoverageNames[k] << " in a state thought unreachable: " << StateName(state);
            } else if (settings.defaults && Applicable(static_cast<CoverageKind>(k), state)) {
                EXPECT_GE(coverage[k][s], 5) << CoverageNames[k] << " with " << StateName(state);
            }
        }
    }
}

} // namespace
