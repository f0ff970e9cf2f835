// Timing for the benchmarks: the time one run takes, and the median of the
// rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

inline double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The time of the run alone, after what prepares it.
inline double secondsOf(const std::function<void()>& prepare, const std::function<void()>& run) {
    prepare();
    return secondsOf(run);
}

inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace bench
