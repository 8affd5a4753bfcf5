#pragma once
// Side-by-side figures of the project and its floor (the plain library doing
// the same work), taken in one run. Every measurement runs in a child
// process of its own, so each gets a fresh heap and its peak resident memory
// is that of a whole process doing only that work; the child reports the
// seconds it timed itself through a pipe. Figures are medians over the runs.
#include "figures.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct ChildFigures {
    std::vector<double> seconds; // as the work reported them
    double peakMiB = 0;          // peak resident memory of the child
};

// Runs `work` in a child process; it returns the seconds it measured.
// Exits the benchmark when the child fails.
inline ChildFigures inChild(const std::function<std::vector<double>()> &work)
{
    int fd[2];
    if (pipe(fd) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        close(fd[0]);
        const std::vector<double> out = work();
        const auto n = static_cast<unsigned>(out.size());
        bool ok = write(fd[1], &n, sizeof n) == sizeof n;
        ok = ok && write(fd[1], out.data(), n * sizeof(double)) == ssize_t(n * sizeof(double));
        std::fflush(nullptr);
        _exit(ok ? 0 : 3);
    }
    close(fd[1]);
    ChildFigures f;
    unsigned n = 0;
    if (read(fd[0], &n, sizeof n) == sizeof n && n < 1000) {
        f.seconds.resize(n);
        if (read(fd[0], f.seconds.data(), n * sizeof(double)) != ssize_t(n * sizeof(double)))
            f.seconds.clear();
    }
    close(fd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || f.seconds.size() != n || n == 0) {
        std::fprintf(stderr, "a measured child process failed (status %d)\n", status);
        std::exit(2);
    }
    f.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return f;
}

// Medians over `runs` children of every figure the work reports.
inline ChildFigures medianOf(int runs, const std::function<std::vector<double>()> &work)
{
    std::vector<ChildFigures> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(inChild(work));
    ChildFigures out;
    for (std::size_t k = 0; k < all.front().seconds.size(); ++k) {
        std::vector<double> v;
        for (const ChildFigures &f : all)
            v.push_back(f.seconds.at(k));
        out.seconds.push_back(median(v));
    }
    std::vector<double> peaks;
    for (const ChildFigures &f : all)
        peaks.push_back(f.peakMiB);
    out.peakMiB = median(peaks);
    return out;
}

// Runs per figure: the first argument, else TW_BENCH_RUNS, else 3.
inline int runsFrom(int argc, char **argv)
{
    const char *text = argc > 1 ? argv[1] : std::getenv("TW_BENCH_RUNS");
    const int runs = text ? std::atoi(text) : 3;
    return std::clamp(runs, 1, 50);
}

inline void printHeader(const char *title, int runs)
{
    std::printf("%s (medians of %d runs, each in a process of its own)\n", title, runs);
    std::printf("%-34s %14s %14s %7s  %-26s %s\n", "work", "project", "floor", "ratio", "target", "met");
}

// One line: the project's figure, the floor's, their ratio and the target.
// `orUnder` > 0 also counts the target as met when the project's figure is
// below it; `maxRatio` 0 states no target (the figure is for information).
inline bool printRow(const std::string &work, double project, double floor, const char *unit, double maxRatio,
                     double orUnder = 0)
{
    const double ratio = floor > 0 ? project / floor : 0;
    const bool met = maxRatio <= 0 || ratio <= maxRatio || (orUnder > 0 && project < orUnder);
    char target[64];
    if (maxRatio <= 0)
        std::snprintf(target, sizeof target, "(none)");
    else if (orUnder > 0)
        std::snprintf(target, sizeof target, "<= %.1fx or < %.2f %s", maxRatio, orUnder, unit);
    else
        std::snprintf(target, sizeof target, "<= %.1fx", maxRatio);
    std::printf("%-34s %10.3f %-3s %10.3f %-3s %6.2fx  %-26s %s\n", work.c_str(), project, unit, floor, unit, ratio,
                target, maxRatio <= 0 ? "-" : met ? "yes" : "NO");
    return met;
}

} // namespace bench
