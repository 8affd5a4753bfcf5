#pragma once
// The figures of a benchmark run: medians and the line that reports one.
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "<what> median <m> ms (runs: …)" and, with a target above 0, the target
// and whether the median meets it.
inline void reportMs(const char *what, const std::vector<double> &ms, double target = 0)
{
    std::printf("%-34s median %8.1f ms  (runs:", what, median(ms));
    for (double m : ms)
        std::printf(" %.1f", m);
    if (target > 0)
        std::printf(")  target < %.0f ms  %s\n", target, median(ms) < target ? "met" : "NOT met");
    else
        std::printf(")\n");
}

} // namespace bench
