#pragma once

// What the benchmarks of the view model and the window share: a show of 500 routes and timing of
// repeated operations with their median, 99th percentile and worst time.
#include "model/ConnectionDocument.h"
#include "model/Vocabulary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace BenchSupport {
constexpr int routeCount = 500;

inline ConnectionDocument showOf500Routes()
{
    ConnectionDocument document;
    document.name = QStringLiteral("Bench");
    for (int index = 0; index < 8; ++index) {
        OSCTarget target;
        target.index = index + 1;
        target.name = QStringLiteral("Target %1").arg(index + 1);
        target.host = QStringLiteral("127.0.0.1");
        target.port = quint16(9000 + index);
        document.targets.append(target);
    }
    const QList<SourceKind> kinds = allCases<SourceKind>();
    for (int index = 0; index < routeCount; ++index) {
        ConnectionRoute route;
        const SourceKind kind = kinds.at(index % kinds.size());
        route.source = ConnectionSource::make(kind, QStringLiteral("box-%1").arg(index % 4),
            1 + index % 16, index % 128, QStringLiteral("/in/%1").arg(index));
        route.label = QStringLiteral("Route %1 #group%2").arg(index).arg(index % 12);
        ConnectionDestination destination;
        destination.targetID = document.targets.at(index % 8).id;
        destination.address = QStringLiteral("/layer%1/param%2").arg(index % 20).arg(index);
        destination.memo = QStringLiteral("memo %1").arg(index);
        route.destinations = { destination };
        route.lastInputValue = index % 100 / 100.0;
        document.routes.append(route);
    }
    return document;
}

struct Timing {
    const char *name;
    std::vector<double> milliseconds;
};

inline void report(Timing &timing)
{
    std::vector<double> &times = timing.milliseconds;
    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) {
        return times.at(std::min(times.size() - 1, std::size_t(fraction * double(times.size()))));
    };
    std::printf("%-34s median %6.3f  p99 %6.3f  max %6.3f ms\n", timing.name, at(0.5), at(0.99),
        times.back());
}

// Runs `operation` `repetitions` times after `prepare`, timing only the operation.
inline Timing measure(const char *name, int repetitions, const std::function<void(int)> &prepare,
    const std::function<void(int)> &operation)
{
    Timing timing { name, {} };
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
} // namespace BenchSupport
