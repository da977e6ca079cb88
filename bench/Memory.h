#pragma once

#include <fstream>
#include <string>

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); 0 when it is not there.
inline long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Peak resident memory ("VmHWM:") counts from here on.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
