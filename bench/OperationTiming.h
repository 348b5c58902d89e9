#pragma once

// Timing of an operation repeated many times, for the benchmarks of the view model: each run is
// measured alone and the report gives the median, the 99th percentile and the worst, in ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

struct OperationTiming {
    const char *name;
    std::vector<double> milliseconds;

    // Runs `operation` `repetitions` times after `prepare`, timing only the operation.
    static OperationTiming measure(const char *name, int repetitions,
        const std::function<void(int)> &prepare, const std::function<void(int)> &operation)
    {
        OperationTiming timing { name, {} };
        for (int round = 0; round < repetitions; ++round) {
            prepare(round);
            const auto start = std::chrono::steady_clock::now();
            operation(round);
            const auto end = std::chrono::steady_clock::now();
            timing.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(end - start).count());
        }
        return timing;
    }

    void report()
    {
        std::sort(milliseconds.begin(), milliseconds.end());
        const auto at = [&](double fraction) {
            return milliseconds.at(std::min(
                milliseconds.size() - 1, std::size_t(fraction * double(milliseconds.size()))));
        };
        std::printf("%-40s median %6.3f  p99 %6.3f  max %6.3f ms\n", name, at(0.5), at(0.99),
            milliseconds.back());
    }
};
