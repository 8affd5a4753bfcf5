#pragma once
// The process's own memory figures from /proc/self/status.
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status, in bytes.
inline long long statusBytes(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::strlen(key))) * 1024;
    return 0;
}

// Starts the peak resident figure (VmHWM) afresh.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace bench
