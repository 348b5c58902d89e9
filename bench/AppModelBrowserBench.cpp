// Measures what one keystroke in the inspector's OSCQuery browser costs over 10,000 parameters on
// 20 servers: the view model's filtered list (every server's pairs, ranked by the OSCQuery search)
// and the entries the pane shows (140 without a search). The pane works it out only when the
// search, the server filter or the servers change, never when it paints. Target: within one frame
// (16 ms). Prints the median, 99th percentile and worst time in ms of each kind of change.
// Usage: bench_AppModelBrowserBench [repetitions, 200 by default]
#include "BenchSupport.h"
#include "shell/AppModel.h"
#include "shell/inspector/OSCQueryBrowserList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

using namespace BenchSupport;

namespace {
// What the pane does on a change: the filtered list, then the shown entries.
qsizetype shownEntries(const AppModel &model)
{
    return OSCQueryBrowserList::shown(
        model.filteredOSCQueryParameters(), model.oscQuerySearchText())
        .size();
}

Timing keystroke(
    const char *name, AppModel &model, const QString &from, const QString &to, int repetitions)
{
    return measure(
        name, repetitions, [&](int) { model.setOSCQuerySearchText(from); },
        [&](int) {
            model.setOSCQuerySearchText(to);
            shownEntries(model);
        });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    AppModel model(false, false);
    model.controller().setOSCQueryServers(stageServers());
    // The pane lists the servers as they arrive, which prepares their search index.
    QElapsedTimer indexing;
    indexing.start();
    shownEntries(model);
    std::printf("servers arrived, search index prepared: %.1f ms\n", indexing.nsecsElapsed() / 1e6);

    std::vector<Timing> timings;
    timings.push_back(keystroke("first letter (\"o\")", model, QString(), "o", repetitions));
    timings.push_back(keystroke("one more letter (\"opac\")", model, "opa", "opac", repetitions));
    timings.push_back(
        keystroke("second word (\"layer opac\")", model, "layer opa", "layer opac", repetitions));
    timings.push_back(keystroke("erased (\"\", 140 cut)", model, "o", QString(), repetitions));
    timings.push_back(measure(
        "server pill chosen", repetitions,
        [&](int) {
            model.setOSCQuerySearchText(QString());
            model.setSelectedOSCQueryServer(QStringLiteral("ALL"));
        },
        [&](int) {
            model.setSelectedOSCQueryServer(QStringLiteral("Stage 7"));
            shownEntries(model);
        }));
    std::printf("Inspector browser over %d parameters on %d servers, %d repetitions each:\n",
        serverCount * parametersPerServer, serverCount, repetitions);
    for (Timing &timing : timings)
        report(timing);
    return 0;
}
