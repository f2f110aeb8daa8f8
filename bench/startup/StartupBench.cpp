// Starts the editor and the bare window in turn, many times, each ended by
// the first-paint probe, and prints the median wall time and peak memory
// of each with their ratios. Needs an X server in DISPLAY.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double milliseconds;
    long peakKiB;
};

Run StartOnce(const char* program)
{
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_PLUGIN_PATH", RM4_PLUGIN_DIR, 1);
        setenv("QT_QPA_GENERIC_PLUGINS", "rm4firstpaint", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not start cleanly (status %d)\n", program, status);
        std::exit(1);
    }
    return {(end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6, usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 31;
    if (getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "startup_bench needs an X server (DISPLAY)\n");
        return 2;
    }
    const char* programs[] = {RM4_EDITOR, RM4_BARE_WINDOW};
    std::vector<double> times[2];
    std::vector<long> memory[2];
    for (int p = 0; p < 2; ++p)
        StartOnce(programs[p]); // warm the file cache
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            const Run run = StartOnce(programs[p]);
            times[p].push_back(run.milliseconds);
            memory[p].push_back(run.peakKiB);
        }
    }
    const double editorMs = Median(times[0]), bareMs = Median(times[1]);
    const long editorKiB = Median(memory[0]), bareKiB = Median(memory[1]);
    std::printf("%d runs each, medians, start to first painted window\n", runs);
    std::printf("%-14s %10s %14s\n", "program", "time (ms)", "peak RSS (KiB)");
    std::printf("%-14s %10.1f %14ld\n", "rm4fontzudez", editorMs, editorKiB);
    std::printf("%-14s %10.1f %14ld\n", "bare window", bareMs, bareKiB);
    std::printf("%-14s %10.3f %14.3f\n", "ratio", editorMs / bareMs, static_cast<double>(editorKiB) / bareKiB);
    return 0;
}
