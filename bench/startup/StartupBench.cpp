// Starts the editor and the bare window in turn, many times, each ended by
// the first-paint probe, and prints the median wall time and peak memory
// of each with their ratios. Needs an X server in DISPLAY.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double milliseconds;
    long peakKiB;
};

struct Program {
    const char* name;
    const char* path;
    const char* argument; // or nullptr
};

Run StartOnce(const Program& program)
{
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_PLUGIN_PATH", RM4_PLUGIN_DIR, 1);
        setenv("QT_QPA_GENERIC_PLUGINS", "rm4firstpaint", 1);
        execl(program.path, program.path, program.argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not start cleanly (status %d)\n", program.name, status);
        std::exit(1);
    }
    return {static_cast<double>(end.tv_sec - start.tv_sec) * 1e3
                + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6,
            usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The number of runs a command-line argument asks for: a whole number above
// zero, nothing else.
std::optional<int> ParseRuns(std::string_view text)
{
    int runs = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, runs);
    if (error != std::errc() || end != last || runs < 1)
        return std::nullopt;
    return runs;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<int> parsed = argc > 1 ? ParseRuns(argv[1]) : 31;
    if (!parsed) {
        std::fprintf(stderr, "usage: startup_bench [RUNS], RUNS a whole number above 0\n");
        return 2;
    }
    const int runs = *parsed;
    if (getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "startup_bench needs an X server (DISPLAY)\n");
        return 2;
    }
    const Program programs[] = {
        {"rm4fontzudez", RM4_EDITOR, nullptr},
        {"bare window", RM4_BARE_WINDOW, nullptr},
        {"menu and text", RM4_BARE_WINDOW, "--text"},
    };
    constexpr int Count = 3;
    std::vector<double> times[Count];
    std::vector<long> memory[Count];
    for (const Program& program : programs)
        StartOnce(program); // warm the file cache
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < Count; ++p) {
            const Run run = StartOnce(programs[p]);
            times[p].push_back(run.milliseconds);
            memory[p].push_back(run.peakKiB);
        }
    }
    std::printf("%d runs each, medians, start to first painted window\n", runs);
    std::printf("%-14s %10s %14s %12s %12s\n", "program", "time (ms)", "peak RSS (KiB)", "time ratio", "RSS ratio");
    const double editorMs = Median(times[0]);
    const long editorKiB = Median(memory[0]);
    for (int p = 0; p < Count; ++p) {
        const double ms = Median(times[p]);
        const long kib = Median(memory[p]);
        std::printf("%-14s %10.1f %14ld %12.3f %12.3f\n", programs[p].name, ms, kib, editorMs / ms,
                    static_cast<double>(editorKiB) / static_cast<double>(kib));
    }
    return 0;
}
