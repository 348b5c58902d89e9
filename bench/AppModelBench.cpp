// Measures the view model on a show of 500 routes: the visible route list with a search (what
// every keystroke in the search field costs) and each editing command, each a full round of
// document copy, edit, undo step, route-list refresh and unsaved-edit check. Target: every
// operation under 5 ms. Prints the median, 99th percentile and worst time of each, in ms.
// Usage: bench_AppModelBench [repetitions, 200 by default]
#include "OperationTiming.h"
#include "shell/AppModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
// selectTen in main uses this as the modulus for indexing the route list, so the show must hold at
// least this many routes.
constexpr int routeCount = 500;

// Names, addresses and values all follow from the loop index, so every run works on the same texts
// and numbers.
ConnectionDocument showOf500Routes()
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
        // Each remainder cycles on its own: route 130 gets box-2, the numbers 3 and 2, and
        // /in/130.
        route.source = ConnectionSource::make(kind, QStringLiteral("box-%1").arg(index % 4),
            1 + index % 16, index % 128, QStringLiteral("/in/%1").arg(index));
        // The groups run from 0 to 11, so 42 labels carry #group3, on routes 3, 15 and so on up to
        // 495.
        route.label = QStringLiteral("Route %1 #group%2").arg(index).arg(index % 12);
        ConnectionDestination destination;
        // The targets have to be in the document before the routes, because each destination
        // refers to one by its id.
        destination.targetID = document.targets.at(index % 8).id;
        destination.address = QStringLiteral("/layer%1/param%2").arg(index % 20).arg(index);
        destination.memo = QStringLiteral("memo %1").arg(index);
        route.destinations = { destination };
        // The remainder is taken before the division: route 250 gets 50 / 100.0 = 0.5, and the
        // values stay within 0 to 0.99.
        route.lastInputValue = index % 100 / 100.0;
        document.routes.append(route);
    }
    return document;
}

} // namespace

// The measurements share one model and run in sequence, so each starts from what the earlier ones
// left behind. Moving one changes what the later ones measure.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so at least one round runs.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    AppModel model(false, false);
    ConnectionController &controller = model.controller();
    controller.setDocument(showOf500Routes());
    controller.clearUndoHistory();
    // Copied before the first measurement, so the selections keep drawing on the original 500 ids
    // while the document changes.
    const QList<ConnectionRoute> routes = controller.document().routes;
    const auto selectTen = [&](int round) {
        QSet<QUuid> ids;
        // The offsets reach at most 9 * 37 = 333, below 500, so the ten routes are distinct. The
        // start moves by 7 each round: round 2 selects 14, 51, 88 and on to 347.
        for (int index = 0; index < 10; ++index)
            ids.insert(routes.at((round * 7 + index * 37) % routeCount).id);
        model.setSelectedRouteIDs(ids);
    };
    const auto none = [](int) {};
    model.setSearchText(QStringLiteral("group3"));

    std::vector<OperationTiming> timings;
    timings.push_back(
        OperationTiming::measure("search (visibleRoutes)", repetitions, none, [&](int round) {
            // Alternating keeps a round from repeating the search of the round before. The last
            // text is still set when the next measurement starts: with 200 repetitions, round 199
            // leaves the longer one.
            model.setSearchText(
                round % 2 ? QStringLiteral("target 3 param") : QStringLiteral("group3"));
        }));
    timings.push_back(OperationTiming::measure("enable selected", repetitions, selectTen,
        [&](int round) { model.setSelectedRoutesEnabled(round % 2 == 0); }));
    timings.push_back(
        OperationTiming::measure("target selected", repetitions, selectTen, [&](int round) {
            model.setSelectedRoutesTarget(controller.document().targets.at(round % 8).id);
        }));
    timings.push_back(
        OperationTiming::measure("send rate selected", repetitions, selectTen, [&](int round) {
            model.setSelectedRoutesSendRate(
                round % 2 ? SendFrequencyHz::hz30 : SendFrequencyHz::hz120);
        }));
    // Each round's deletion is undone before the next, outside the timing.
    const auto undoThenSelect = [&](int round) {
        // Round 0 has no deletion to take back; an undo there would hit the edits measured
        // earlier.
        if (round > 0)
            controller.undo();
        // Selecting comes after the undo, when the deleted routes are back in the document.
        selectTen(round);
    };
    timings.push_back(OperationTiming::measure("delete selected", repetitions, undoThenSelect,
        [&](int) { model.deleteSelectedRoutes(); }));
    // No further preparation follows the last round, so its deletion is undone here, before the
    // measurements that select from the same routes.
    controller.undo();
    timings.push_back(OperationTiming::measure(
        "duplicate", repetitions, selectTen, [&](int) { model.duplicateSelectedRoute(); }));
    timings.push_back(OperationTiming::measure("quick route", repetitions, none,
        [&](int round) { model.addQuickRoute(round % 2 ? SourceKind::midiCC : SourceKind::osc); }));
    timings.push_back(
        OperationTiming::measure("inspected route edit", repetitions, selectTen, [&](int round) {
            // The edit is made on a copy and handed back whole. Without an inspected route, the
            // first original route stands in.
            ConnectionRoute route = model.inspectedRoute().value_or(routes.first());
            route.label = QStringLiteral("edited %1").arg(round);
            model.setInspectedRoute(route);
        }));
    timings.push_back(OperationTiming::measure(
        "reset view", repetitions, none, [&](int) { model.resetViewToDefault(); }));
    // Goes through the key handler, so finding the command for the key is timed too. It has to
    // follow the editing commands, whose undo steps it consumes.
    timings.push_back(OperationTiming::measure("undo (Ctrl+Z)", repetitions, none, [&](int) {
        model.handleKeyDown(KeyDown { Qt::Key_Z, {}, Qt::ControlModifier, false });
    }));
    timings.push_back(
        OperationTiming::measure("live-value flush", repetitions, none, [&](int round) {
            // Writing through the index detaches the shared route list, so copying it is part of
            // the timed cost. Round 150 gives route 50 the value 0.15.
            ConnectionDocument working = controller.document();
            working.routes[round % 100].lastInputValue = round / 1000.0;
            controller.commitTelemetryUpdate(working, true);
        }));
    std::printf("AppModel on %d routes, %d repetitions each:\n", routeCount, repetitions);
    for (OperationTiming &timing : timings)
        timing.report();
    return 0;
}
