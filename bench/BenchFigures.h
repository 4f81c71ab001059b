#pragma once

// What the benchmarks share: CPU time of the calling thread (the machine may be shared, and waiting
// for a core is not a cost of the code measured), the median of several runs, and the one line a
// figure prints: "figure <name> <value> <unit> floor <value> ratio <value>".

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

inline double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <typename Body> double medianMs(int runs, Body&& body) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double start = cpuMs();
        body();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void figure(const char* name, double value, const char* unit, double floor) {
    std::printf("figure %s %.3f %s floor %.3f ratio %.2f\n", name, value, unit, floor, floor > 0 ? value / floor : 0.0);
    std::fflush(stdout);
}
