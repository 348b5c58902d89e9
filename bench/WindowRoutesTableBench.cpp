// The routes table of the main window on a show of 500 routes, offscreen at 1380×820: building
// the table, scrolling one screen (the first time to each screen, once the rows ahead were built
// in idle time as between a user's scrolls; and the longest idle step that built them), one copy of
// live values into the document (a flush, which must create no row), then every route driven at 120
// Hz in process for a few seconds: frames painted per second (the repaint clock allows 60 at most)
// and the main thread's busy share. Prints the median, 99th percentile and worst time of each timed
// step, in ms.
//
//     build/bench/bench_WindowRoutesTableBench [repetitions, 50 by default] [seconds, 5]
#include "BenchSupport.h"
#include "controller/RouteSendPacer.h"
#include "shell/AppModel.h"
#include "views/kit/ApplicationLook.h"
#include "views/routes/RouteTableRow.h"
#include "views/routes/RoutesTableCanvas.h"
#include "views/routes/RoutesTableView.h"
#include "views/window/CentrePane.h"
#include "views/window/ContentView.h"
#include "views/window/EditorView.h"
#include "views/window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>

using namespace BenchSupport;

namespace {
qint64 threadCpuNs()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64 { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
}

// Counts the window's paint passes: one update request a frame, however many widgets it paints.
class FrameCounter : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        return false;
    }
};

// Writes every route's live values as a run of the route does, 120 times a second: the load the
// table's live widgets see. (The cost of routing itself is measured by bench_RouteBench.)
void drive(const QList<RouteLiveTelemetry *> &routes, int seconds, RoutesTableView &table)
{
    FrameCounter counter;
    table.window()->installEventFilter(&counter);
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    int round = 0;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        ++round;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const qint64 stamp = RouteSendPacer::monotonicNanoseconds();
        for (qsizetype index = 0; index < routes.size(); ++index) {
            const double value = ((round + index) % 128) / 127.0;
            routes.at(index)->setLastInputValue(value * 127);
            routes.at(index)->setLastOutputValue(value);
            routes.at(index)->recordTrigger(now, stamp);
        }
    });
    const qint64 cpuStart = threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    feed.start(1000 / 120);
    // A loop of its own: the main window takes the application's quit for its save prompt.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    feed.stop();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    std::printf("%lld routes fed at 120 Hz for %.1f s: %d feeds (%.0f Hz), %.1f frames painted "
                "a second, main thread busy %.0f %%\n",
        static_cast<long long>(routes.size()), elapsed, round, round / elapsed,
        counter.frames / elapsed, 100.0 * (threadCpuNs() - cpuStart) / 1e9 / elapsed);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Private ports, and no JACK server to wait for.
    qputenv("WIRLOOM_OSC_IN_PORT", "0");
    qputenv("WIRLOOM_API_PORT", "0");
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("JACK_DEFAULT_SERVER", "wirloom-bench-without-jack");
    QApplication application(argc, argv);
    ApplicationLook::apply(application);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    AppModel model(ConnectionController::Options { true, false, 0 }, false);
    ConnectionController &controller = model.controller();
    controller.setDocument(showOf500Routes());
    controller.clearUndoHistory();
    MainWindow window(model, { [] {}, [] { return QuitChoice::discard; } });
    window.resize(1380, 820);
    window.show();
    QCoreApplication::processEvents();
    QWidget &centre = window.contentView().editor()->centrePane();
    auto &table
        = *qobject_cast<RoutesTableView *>(window.contentView().editor()->centrePane().content());

    std::vector<Timing> timings;
    timings.push_back(measure(
        "table build", repetitions, [](int) {},
        [&](int) {
            RoutesTableView built(model);
            built.resize(centre.size());
            built.show();
            QCoreApplication::processEvents();
        }));
    QScrollBar &scroll = *table.scrollArea().verticalScrollBar();
    const auto scrollOneScreen = [&](int) {
        const int next = scroll.value() + table.scrollArea().viewport()->height();
        scroll.setValue(next > scroll.maximum() ? 0 : next);
        table.scrollArea().viewport()->repaint();
    };
    // The first way down finds the rows that idle time built ahead; later ways reuse them. Each
    // idle step is timed too: it must stay short, since routing waits behind it.
    const int screens = scroll.maximum() / qMax(1, table.scrollArea().viewport()->height()) + 1;
    Timing idleSteps { "idle build-ahead step", {} };
    const auto buildAheadInIdleTime = [&](int) {
        RoutesTableCanvas &canvas = table.canvas();
        while (canvas.isBuildingAhead()) {
            const auto start = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            idleSteps.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    };
    timings.push_back(
        measure("scroll one screen, first time", screens, buildAheadInIdleTime, scrollOneScreen));
    timings.push_back(idleSteps);
    timings.push_back(measure(
        "scroll one screen, rows built", repetitions, [](int) {}, scrollOneScreen));

    const int rowsBefore = table.canvas().builtRowCount();
    const RouteTableRow *firstRow = table.canvas().row(model.visibleRoutes().first().id);
    timings.push_back(measure(
        "live-value flush", repetitions, [](int) {},
        [&](int round) {
            ConnectionDocument working = controller.document();
            for (int index = 0; index < 100; ++index)
                working.routes[(round + index) % routeCount].lastInputValue = round / 1000.0;
            controller.commitTelemetryUpdate(working, true);
            QCoreApplication::processEvents();
        }));
    std::printf(
        "Routes table on %d routes at 1380×820, %d repetitions each:\n", routeCount, repetitions);
    for (Timing &timing : timings)
        report(timing);
    std::printf("rows built before the flushes %d, after %d; first row kept: %s\n", rowsBefore,
        table.canvas().builtRowCount(),
        table.canvas().row(model.visibleRoutes().first().id) == firstRow ? "yes" : "no");

    QList<RouteLiveTelemetry *> routes;
    for (const ConnectionRoute &route : controller.document().routes)
        routes.append(controller.telemetry(route));
    scroll.setValue(0);
    drive(routes, seconds, table);
    return 0;
}
