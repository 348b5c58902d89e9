// Measures what one keystroke in the OSCQuery palette costs over 10,000 parameters on 20 servers:
// the ranking of every candidate and the rebuilt list of at most 301 rows. Target: under 8 ms, so
// that typing answers within a frame. Prints the median, 99th percentile and worst time in ms of
// each kind of keystroke, and of a change of the known servers, which indexes them again.
// Usage: bench_AppModelPaletteBench [repetitions, 200 by default]
#include "BenchSupport.h"
#include "shell/AppModel.h"
#include "shell/PaletteModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace BenchSupport;

namespace {
// Types `from` then `to` into the palette, over and over, timing the second keystroke.
Timing keystroke(const char *name, PaletteModel &palette, const QString &from, const QString &to,
    int repetitions)
{
    return measure(
        name, repetitions, [&](int) { palette.setQuery(from); },
        [&](int) { palette.setQuery(to); });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    AppModel model(false, false);
    model.controller().setOSCQueryServers(stageServers());
    PaletteModel palette(model, QString(), {}, [] {});

    std::vector<Timing> timings;
    timings.push_back(keystroke("first letter (\"o\")", palette, QString(), "o", repetitions));
    timings.push_back(keystroke("one more letter (\"opac\")", palette, "opa", "opac", repetitions));
    timings.push_back(
        keystroke("second word (\"layer opac\")", palette, "layer opa", "layer opac", repetitions));
    timings.push_back(keystroke("digits (\"7\")", palette, QString(), "7", repetitions));
    timings.push_back(keystroke("nothing matches (\"zq\")", palette, "z", "zq", repetitions));
    timings.push_back(keystroke("erased (\"\")", palette, "o", QString(), repetitions));
    // Rare (a server discovered, probed or gone), but every candidate is indexed again.
    const QList<OSCQueryServer> servers = model.controller().oscQueryServers();
    timings.push_back(measure(
        "servers changed (index rebuilt)", std::max(1, repetitions / 10), [](int) {},
        [&](int) { model.controller().setOSCQueryServers(servers); }));
    std::printf("Palette over %d parameters on %d servers, %d repetitions each:\n",
        serverCount * parametersPerServer, serverCount, repetitions);
    for (Timing &timing : timings)
        report(timing);
    return 0;
}
