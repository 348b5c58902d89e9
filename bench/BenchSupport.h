/*
 * Builds fixed test data and times operations on it, for benchmarks that include this header. A
 * benchmark loads the show or the servers into its model, then calls measure once for each
 * operation, which returns the raw samples in a Timing. Passing that to report sorts the samples
 * and prints one line. The data is derived from loop indexes, so names, paths and values repeat
 * from run to run. Functions are inline so that several source files can include the header.
 */
#pragma once

// What the benchmarks of the view model and the window share: a show of 500 routes and timing of
// repeated operations with their median, 99th percentile and worst time.
#include "model/ConnectionDocument.h"
#include "model/Vocabulary.h"
#include "protocols/oscquery/OSCQueryServer.h"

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
    // The kinds take turns, so the routes are spread over them as evenly as 500 allows.
    const QList<SourceKind> kinds = allCases<SourceKind>();
    for (int index = 0; index < routeCount; ++index) {
        ConnectionRoute route;
        const SourceKind kind = kinds.at(index % kinds.size());
        route.source = ConnectionSource::make(kind, QStringLiteral("box-%1").arg(index % 4),
            1 + index % 16, index % 128, QStringLiteral("/in/%1").arg(index));
        route.label = QStringLiteral("Route %1 #group%2").arg(index).arg(index % 12);
        ConnectionDestination destination;
        // Eight targets share the routes in turn: route 13 goes to the sixth, Target 6, with the
        // address /layer13/param13.
        destination.targetID = document.targets.at(index % 8).id;
        destination.address = QStringLiteral("/layer%1/param%2").arg(index % 20).arg(index);
        destination.memo = QStringLiteral("memo %1").arg(index);
        route.destinations = { destination };
        route.lastInputValue = index % 100 / 100.0;
        document.routes.append(route);
    }
    return document;
}

// The name is a borrowed pointer, so its text must outlive the timing; string literals do. The
// samples are in round order until report sorts them.
struct Timing {
    const char *name;
    std::vector<double> milliseconds;
};

// Sorts the caller's samples in place, hence the non-const reference. It needs at least one
// sample: on an empty list, at() throws.
inline void report(Timing &timing)
{
    std::vector<double> &times = timing.milliseconds;
    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) {
        // The position is cut to a whole number: of 200 samples the median is number 100 and the
        // 99th percentile number 198, counted from 0. The cap keeps a fraction of 1 on the last
        // sample.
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
        // Runs before the clock starts and gets the same round number as the operation, so it can
        // set up the state that round needs.
        prepare(round);
        const auto start = std::chrono::steady_clock::now();
        operation(round);
        const auto end = std::chrono::steady_clock::now();
        // Stored after the end time is taken, so growth of the vector is not counted.
        timing.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(end - start).count());
    }
    return timing;
}

// Together with parametersPerServer this gives the 10,000 parameters the benchmarks print as their
// product.
constexpr int serverCount = 20;
constexpr int parametersPerServer = 500;

// Stage software as announced over OSCQuery: paths of two to four pieces, most with a
// description and a range.
inline QList<OSCQueryServer> stageServers()
{
    static const char *const sections[]
        = { "layer", "light", "cue", "fx", "mixer", "cam", "scene", "dmx" };
    static const char *const leaves[]
        = { "opacity", "intensity", "position", "speed", "hue", "gain", "toolSize", "master" };
    QList<OSCQueryServer> servers;
    for (int s = 0; s < serverCount; ++s) {
        // The names run from Stage 1 to Stage 20; the browser benchmark selects Stage 7 by this
        // text.
        const QString name = QStringLiteral("Stage %1").arg(s + 1);
        QList<OSCQueryParameter> parameters;
        for (int p = 0; p < parametersPerServer; ++p) {
            // The section and its number together identify p, so no path repeats within a server,
            // while all servers offer the same 500. For p = 10 the path is /cue1/main/speed.
            const QString path = QStringLiteral("/%1%2/%3/%4")
                                     .arg(QLatin1String(sections[p % 8]))
                                     .arg(p / 8)
                                     .arg(p % 3 ? QStringLiteral("main") : QStringLiteral("aux"))
                                     .arg(QLatin1String(leaves[(p / 3) % 8]));
            // Every fourth parameter has no description. For p = 10 it reads "speed of cue 1",
            // repeating words of the path.
            const QString description = p % 4
                ? QStringLiteral("%1 of %2 %3")
                      .arg(QLatin1String(leaves[(p / 3) % 8]), QLatin1String(sections[p % 8]))
                      .arg(p / 8)
                : QString();
            // One parameter in five is of type i with a range of 0 to 255; the others are of type
            // f, from 0 to 1.
            parameters.append({ path, p % 5 ? QStringLiteral("f") : QStringLiteral("i"), 0.0,
                p % 5 ? 1.0 : 255.0, description, std::nullopt });
        }
        // All servers share one host, so their ports tell them apart: 5100 to 5119 and 6100 to
        // 6119.
        servers.append(
            OSCQueryServer::make(std::nullopt, name, QStringLiteral("127.0.0.1"), quint16(5100 + s),
                QStringLiteral("127.0.0.1"), quint16(6100 + s), parameters, false, std::nullopt));
    }
    return servers;
}
} // namespace BenchSupport
