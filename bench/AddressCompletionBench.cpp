// Measures what one keystroke in an OSC address field costs over 10,000 known parameters on 20
// servers: ranking every candidate against the typed words and building the popup's rows, custom
// row included. Target: under 8 ms, within one frame. Also what preparing the candidates for search
// costs, which happens only when the servers, the targets or the field's target change. Prints the
// median, 99th percentile and worst time of each typed text, in ms, and the median CPU time of the
// thread, which a loaded machine inflates less than the wall-clock time. Usage:
// bench_AddressCompletionBench [repetitions, 200 by default]
#include "shell/address/CompletionRows.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
constexpr int serverCount = 20;
constexpr int parametersPerServer = 500;

QList<OSCQueryParser::SearchPair> candidates()
{
    static const char *const leaves[]
        = { "opacity", "volume", "position", "scale", "rotation", "speed", "brightness", "hue" };
    QList<OSCQueryParser::SearchPair> list;
    for (int server = 0; server < serverCount; ++server) {
        for (int index = 0; index < parametersPerServer; ++index) {
            OSCQueryParameter parameter;
            parameter.path = QStringLiteral("/layer%1/clip%2/%3")
                                 .arg(index / 40)
                                 .arg(index % 40)
                                 .arg(QLatin1String(leaves[index % 8]));
            parameter.typeTag = QStringLiteral("f");
            parameter.min = 0.0;
            parameter.max = 1.0;
            parameter.description
                = QStringLiteral("Clip %1 of layer %2").arg(index % 40).arg(index / 40);
            list.append({ QStringLiteral("Server %1").arg(server), parameter });
        }
    }
    return list;
}

double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> &values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void measure(const OSCQueryParser::SearchIndex &list, const QString &typed, int repetitions)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    qsizetype rows = 0;
    for (int round = 0; round < repetitions; ++round) {
        const double cpuStart = threadCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        rows = CompletionRows::refreshed(typed, false, list).size();
        const auto end = std::chrono::steady_clock::now();
        cpuTimes.push_back(threadCpuMilliseconds() - cpuStart);
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double cpu = median(cpuTimes);
    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) {
        return times.at(std::min(times.size() - 1, std::size_t(fraction * double(times.size()))));
    };
    std::printf("%-24s %6lld rows  median %6.3f  p99 %6.3f  max %6.3f ms  (cpu median %6.3f)\n",
        qPrintable(QStringLiteral("\"%1\"").arg(typed)), static_cast<long long>(rows), at(0.5),
        at(0.99), times.back(), cpu);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QList<OSCQueryParser::SearchPair> pairs = candidates();
    const auto start = std::chrono::steady_clock::now();
    const OSCQueryParser::SearchIndex list(pairs);
    const auto end = std::chrono::steady_clock::now();
    std::printf("%lld candidates prepared in %.3f ms; %d repetitions\n",
        static_cast<long long>(list.pairs().size()),
        std::chrono::duration<double, std::milli>(end - start).count(), repetitions);
    for (const char *typed : { "o", "op", "opa", "layer3 opa", "/layer3/clip7/opacity", "zzz" })
        measure(list, QString::fromUtf8(typed), repetitions);
    return 0;
}
