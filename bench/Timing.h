#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>

inline double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The process's processor time: on a busy machine the wall clock says more about the
// neighbours than about us.
inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
