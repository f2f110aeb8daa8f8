// Starts the editor and the bare window in turn, many times, each ended by
// the first-paint probe, and prints the median wall time and peak memory
// of each, and the CPU time it used (steadier than wall time on a busy
// machine), with their ratios. Needs an X server in DISPLAY.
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
    double cpuMilliseconds; // user and system time of the program itself
    long peakKiB;
};

double Milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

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
            Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime), usage.ru_maxrss};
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
    std::vector<double> cpuTimes[Count];
    std::vector<long> memory[Count];
    for (const Program& program : programs)
        StartOnce(program); // warm the file cache
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < Count; ++p) {
            const Run run = StartOnce(programs[p]);
            times[p].push_back(run.milliseconds);
            cpuTimes[p].push_back(run.cpuMilliseconds);
            memory[p].push_back(run.peakKiB);
        }
    }
    std::printf("%d runs each, medians, start to first painted window\n", runs);
    std::printf("%-14s %10s %9s %14s %11s %10s %10s\n", "program", "time (ms)", "CPU (ms)", "peak RSS (KiB)",
                "time ratio", "CPU ratio", "RSS ratio");
    const double editorMs = Median(times[0]);
    const double editorCpuMs = Median(cpuTimes[0]);
    const long editorKiB = Median(memory[0]);
    for (int p = 0; p < Count; ++p) {
        const double ms = Median(times[p]);
        const double cpuMs = Median(cpuTimes[p]);
        const long kib = Median(memory[p]);
        std::printf("%-14s %10.1f %9.1f %14ld %11.3f %10.3f %10.3f\n", programs[p].name, ms, cpuMs, kib, editorMs / ms,
                    editorCpuMs / cpuMs, static_cast<double>(editorKiB) / static_cast<double>(kib));
    }
    return 0;
}
