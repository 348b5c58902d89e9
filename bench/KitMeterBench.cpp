// Live meters under routing load: a window of 200 route meters, each following its route's
// telemetry, while every route is driven 240 times a second through the real routing receiver
// and sends to a sink. bench_RouteBench plays the load generator and the sink, as separate
// processes. The load runs twice: once with the meters painting, once with the repaint clock
// stopped (as while the display host is not running), so that the painting's share of the main
// thread shows as the difference.
//
//     build/bench/bench_KitMeterBench [--routes 200] [--rate 240] [--seconds 5]
#include "controller/ConnectionController.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/RepaintClock.h"
#include "views/kit/Theme.h"
#include "views/routes/RouteLiveGeneratedValueMeterView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// Counts the calling thread only, so the generator, the sink and idle waiting stay out of the
// figures.
qint64 threadCpuNs()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64 { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
}

// A meter that counts its paints and the main thread's CPU time they take.
class TimedMeter : public RouteLiveGeneratedValueMeterView {
public:
    using RouteLiveGeneratedValueMeterView::RouteLiveGeneratedValueMeterView;
    // Both counters grow for the meter's whole life and are never reset; a phase takes the
    // difference between its end and its start.
    qint64 paints = 0;
    qint64 paintNs = 0;

protected:
    // Times the inherited painting only. Qt's work around it, such as clipping and flushing, shows
    // in idlePaintMicroseconds() and in the main thread's total instead.
    void paintEvent(QPaintEvent *event) override
    {
        const qint64 start = threadCpuNs();
        RouteLiveGeneratedValueMeterView::paintEvent(event);
        paintNs += threadCpuNs() - start;
        ++paints;
    }
};

struct Options {
    int routes = 200;
    int rate = 240;
    int seconds = 5;
};

// Takes name and value pairs; unknown names are skipped and a trailing name without a value is
// ignored.
Options parse(const QStringList &arguments)
{
    Options options;
    for (int index = 1; index + 1 < arguments.size(); index += 2) {
        const int value = arguments.at(index + 1).toInt();
        if (arguments.at(index) == QLatin1String("--routes"))
            options.routes = value;
        else if (arguments.at(index) == QLatin1String("--rate"))
            options.rate = value;
        else if (arguments.at(index) == QLatin1String("--seconds"))
            options.seconds = value;
    }
    return options;
}

// Binding to port 0 lets the system choose a port. The probe closes on return, which frees the
// number for the controller or the sink process to bind.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Route i listens on "/r/i", the address that the generator sends to, and forwards to "/out/i/0"
// at the sink. The other inputs are switched off, so the OSC load is the only source of work.
ConnectionDocument benchmarkDocument(int routes, quint16 routingPort, quint16 sinkPort)
{
    ConnectionDocument document;
    document.name = QStringLiteral("Meters");
    document.oscInputPort = routingPort;
    InputSourcesConfiguration &inputs = document.inputConfig;
    inputs.enableMIDI = inputs.enableGamepads = inputs.enableLeapMotion = false;
    inputs.enableMediaPipe = inputs.enableAudio = inputs.enableBeatDetector = false;
    inputs.enableNeuralAudio = false;
    OSCTarget sink;
    sink.name = QStringLiteral("Sink");
    sink.host = QStringLiteral("127.0.0.1");
    sink.port = sinkPort;
    document.targets = { sink };
    for (int index = 0; index < routes; ++index) {
        ConnectionRoute route;
        route.label = QStringLiteral("route %1").arg(index);
        route.source.kind = SourceKind::osc;
        route.source.oscAddress = QStringLiteral("/r/%1").arg(index);
        route.sendRateHz = SendFrequencyHz::hz240;
        ConnectionDestination &destination = route.destinations.first();
        destination.actionKind = RouteActionKind::oscForward;
        destination.targetID = sink.id;
        destination.address = QStringLiteral("/out/%1/0").arg(index);
        // Unit ranges: the message goes out as it came, with the sink's stamps.
        destination.inMax = 1.0;
        document.routes.append(route);
    }
    return document;
}

// Returns the next line that starts with a brace and skips other output. Buffered lines are still
// read after the process has exited, which is how the results are collected. If it ends without
// such a line, the object is empty and the report's figures from it read as 0. Waiting here blocks
// the thread, so no meters paint meanwhile.
QJsonObject readJsonLine(QProcess &process)
{
    while (process.state() != QProcess::NotRunning || process.canReadLine()) {
        if (!process.canReadLine() && !process.waitForReadyRead(100))
            continue;
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith('{'))
            return QJsonDocument::fromJson(line).object();
    }
    return {};
}

// What one load phase gave: the JSON results of the two processes, beside the main thread's own
// measurements.
struct PhaseResult {
    QJsonObject generated;
    QJsonObject received;
    double seconds = 0;
    double mainThreadCpuPercent = 0;
    qint64 paints = 0;
    qint64 paintNs = 0;
    qint64 maxPaintsInASecond = 0;
};

// Owns the window and, through Qt's parent relation, its meters. The order of m_meters is the
// order of the routes and stays fixed, so per-meter counts taken at different times can be
// compared by index.
class MeterWindow {
public:
    MeterWindow(ConnectionController &controller, const Options &options)
    {
        const int routes = options.routes;
        // The generator counts each route's messages: shown over the whole run, the bars sweep.
        ConnectionDestination shown;
        // With the defaults 240 * 5 = 1200, the last sequence number that the generator sends on
        // each route, so a bar fills once in a phase.
        shown.inMax = shown.outMax = options.rate * options.seconds;
        auto *grid = new QGridLayout(&m_window);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setSpacing(4);
        // A local copy keeps the route references below valid throughout the loop. The document
        // must already hold at least options.routes routes.
        const ConnectionDocument document = controller.document();
        const int columns = 4;
        for (int index = 0; index < routes; ++index) {
            const ConnectionRoute &route = document.routes.at(index);
            // Created without a parent: adding it to the grid makes m_window its parent, and so
            // its owner.
            auto *meter = new TimedMeter(controller.telemetry(route), shown);
            meter->setTint(index % 2 ? Theme::osc() : Theme::alive());
            meter->setFixedSize(290, RouteLiveGeneratedValueMeterView::meterHeight);
            // Filled row by row: with 4 columns, index 5 lands in row 1, column 1, and 200 meters
            // make 50 rows.
            grid->addWidget(meter, index / columns, index % columns);
            m_meters.push_back(meter);
        }
        m_window.show();
    }

    // Repaints every meter at once, `rounds` times, with nothing else running; the main thread's
    // CPU time per meter paint, all of Qt's repaint work included.
    double idlePaintMicroseconds(int rounds)
    {
        // repaint() paints before it returns, unlike update(), so the whole cost falls between the
        // two clock readings.
        const qint64 start = threadCpuNs();
        for (int round = 0; round < rounds; ++round)
            m_window.repaint();
        // Nanoseconds to microseconds, then per round and per meter: 100 ms for 50 rounds of 200
        // meters is 100,000 / 50 / 200 = 10 µs.
        return (threadCpuNs() - start) / 1e3 / rounds / double(m_meters.size());
    }

    qint64 paints() const { return sum(&TimedMeter::paints); }
    qint64 paintNs() const { return sum(&TimedMeter::paintNs); }
    std::vector<qint64> paintsPerMeter() const
    {
        std::vector<qint64> counts;
        for (const TimedMeter *meter : m_meters)
            counts.push_back(meter->paints);
        return counts;
    }

private:
    // The pointer to member lets one loop serve both counters.
    qint64 sum(qint64 TimedMeter::*field) const
    {
        qint64 total = 0;
        for (const TimedMeter *meter : m_meters)
            total += meter->*field;
        return total;
    }

    QWidget m_window;
    // Borrowed pointers; the meters are deleted along with m_window.
    std::vector<TimedMeter *> m_meters;
};

// Waits with the event loop running, so that events, timers and paints are still served; a plain
// sleep would hold them up.
void waitMs(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The helper is looked up beside this executable, so both must be built into the same directory.
QString routeBench()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("bench_RouteBench"));
}

// Runs one load from start to finish. The sink must listen before the generator starts, and the
// baselines are read just before the load. The generator's exit ends the measured time; the sink's
// answer comes later, after its idle time, and is not part of it.
PhaseResult runPhase(
    const Options &options, MeterWindow &window, quint16 routingPort, quint16 sinkPort)
{
    QProcess sink;
    sink.start(routeBench(), { "sink", "--port", QString::number(sinkPort), "--idle-ms", "1500" });
    // The sink prints a ready line once its socket is bound. Without this wait the first messages
    // could be sent to a port that nobody listens on.
    readJsonLine(sink);
    QProcess generator;
    const qint64 paintsBefore = window.paints();
    const qint64 paintNsBefore = window.paintNs();
    const qint64 cpuBefore = threadCpuNs();
    QElapsedTimer wall;
    wall.start();
    generator.start(routeBench(),
        { "generate", "--port", QString::number(routingPort), "--routes",
            QString::number(options.routes), "--rate", QString::number(options.rate),
            "--duration-ms", QString::number(options.seconds * 1000) });

    // Each meter's paints in every whole second of the load.
    PhaseResult result;
    // The baseline for the first second; without it, paints from before the phase would count as
    // part of that second.
    std::vector<qint64> lastCounts = window.paintsPerMeter();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const std::vector<qint64> counts = window.paintsPerMeter();
        // Keeps the largest growth of a single meter between two ticks: counts going from 60 to
        // 118 give 58. A maximum per meter shows bursts that the average over all meters would
        // hide.
        for (size_t index = 0; index < counts.size(); ++index)
            result.maxPaintsInASecond
                = std::max(result.maxPaintsInASecond, counts[index] - lastCounts[index]);
        // Moves the baseline on, so that each tick covers its own second only.
        lastCounts = counts;
    });
    sampler.start(1000);
    QEventLoop loop;
    // The load, the sampler and the paints all run in this loop, which ends when the generator
    // exits.
    QObject::connect(&generator, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.stop();
    result.seconds = wall.nsecsElapsed() / 1e9;
    // Nanoseconds over 1e7 give percent-seconds: 2.5e9 ns in 5 s is 250 / 5 = 50 % of a core.
    result.mainThreadCpuPercent = (threadCpuNs() - cpuBefore) / 1e7 / result.seconds;
    result.paints = window.paints() - paintsBefore;
    result.paintNs = window.paintNs() - paintNsBefore;
    result.generated = readJsonLine(generator);
    // The sink answers once nothing has come for its idle time; routing keeps running meanwhile.
    QObject::connect(&sink, &QProcess::finished, &loop, &QEventLoop::quit);
    // If the sink has already ended, its finished signal will not come again and the loop would
    // never quit.
    if (sink.state() != QProcess::NotRunning)
        loop.exec();
    result.received = readJsonLine(sink);
    return result;
}

// Joins the sink's figures per route with the paint counts. Routes that the sink never heard are
// missing from its JSON, so they lower the number of routes heard, not the minimum rate.
void report(const char *name, const Options &options, const PhaseResult &phase)
{
    const QJsonObject routes = phase.received.value("routes").toObject();
    // Starts above any real rate so that the first route replaces it; with no routes, 0 is printed
    // instead.
    double lowest = 1e9;
    double highest = 0;
    int lastDelivered = 0;
    const int expectedLast = options.rate * options.seconds;
    for (const QJsonValue &value : routes) {
        const QJsonObject route = value.toObject();
        lowest = std::min(lowest, route.value("ratePerSecond").toDouble());
        highest = std::max(highest, route.value("ratePerSecond").toDouble());
        // The generator numbers messages from 1 to rate * seconds, so a route ending on that
        // number delivered its final value, even if the rate cap dropped some in between.
        lastDelivered += route.value("last").toInt() == expectedLast ? 1 : 0;
    }
    // Seconds times meters: 5 s with 200 meters is 1000, so 60,000 paints come to 60 a second per
    // meter.
    const double meterSeconds = phase.seconds * options.routes;
    std::printf("== %s\n", name);
    std::printf("  load: %lld messages sent, %lld received by the sink, %d of %d routes heard\n",
        phase.generated.value("sent").toInteger(), phase.received.value("received").toInteger(),
        int(routes.size()), options.routes);
    std::printf("  per-route output: min %.1f/s, max %.1f/s (cap %d Hz); last value delivered on "
                "%d of %d routes\n",
        routes.isEmpty() ? 0.0 : lowest, highest, options.rate, lastDelivered, options.routes);
    std::printf("  meter paints: %.1f a second per meter on average, at most %lld in one second\n",
        phase.paints / meterSeconds, phase.maxPaintsInASecond);
    std::printf("  meter painting: %.1f %% of one core (%.1f us a paint); main thread %.1f %% of "
                "one core\n",
        phase.paintNs / 1e7 / phase.seconds,
        phase.paints ? phase.paintNs / 1e3 / phase.paints : 0.0, phase.mainThreadCpuPercent);
}
} // namespace

// The order matters: environment, application, document, window, idle measurement, then the two
// loads. Both loads use the same window and controller, so the repaint clock is the intended
// difference between them.
int main(int argc, char **argv)
{
    // The platform must be set before QApplication is constructed; a value from the caller wins
    // over offscreen.
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // No JACK client, no fixed ports: the benchmark measures routing and painting only.
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("JACK_DEFAULT_SERVER", "wirloom-bench-without-jack");
    qputenv("WIRLOOM_API_PORT", "0");
    qputenv("WIRLOOM_OSC_IN_PORT", "0");
    QApplication application(argc, argv);
    ApplicationLook::apply(application);
    const Options options = parse(QCoreApplication::arguments());

    ConnectionController::Options controllerOptions;
    controllerOptions.startServices = true;
    controllerOptions.startupRoutingPort = 0;
    ConnectionController controller(controllerOptions);
    const quint16 routingPort = freeUdpPort();
    const quint16 sinkPort = freeUdpPort();
    // Comes before the window, whose constructor reads the routes from the controller's document.
    controller.setDocument(benchmarkDocument(options.routes, routingPort, sinkPort));
    MeterWindow window(controller, options);
    // As the main window does: frames give way to the held sends.
    RepaintClock::shared().setNextDeadline(
        [&controller] { return controller.nanosecondsToNextHeldSend(); });
    QObject::connect(&controller, &ConnectionController::heldSendsServed, &RepaintClock::shared(),
        &RepaintClock::dueWorkServed);
    // Gives the window's first layout and paints time to finish, so that they stay out of the idle
    // figure.
    waitMs(200);

    std::printf("%d meters, each route driven %d times a second for %d s\n", options.routes,
        options.rate, options.seconds);
    // Fractional outputs, as a show has them: their text also reads the interface language.
    for (const ConnectionRoute &route : controller.document().routes)
        controller.telemetry(route)->setLastOutputValue(0.37 + route.label.size());
    // Taken before the repaint clock and the load start, as a baseline for the cost per paint
    // under load.
    std::printf(
        "one meter paint on an idle main thread: %.1f us\n", window.idlePaintMicroseconds(50));
    RepaintClock::shared().setHostRunning(true);
    // The generator is aimed at the port that the controller reports, not at the one asked for
    // above.
    const PhaseResult painting = runPhase(options, window, controller.routingPort(), sinkPort);
    report("meters painting", options, painting);
    RepaintClock::shared().setHostRunning(false);
    const PhaseResult stopped = runPhase(options, window, controller.routingPort(), sinkPort);
    report("repaint clock stopped", options, stopped);
    // Both phases carry the same load, so 30 % with painting and 12 % without would put the
    // painting at 18 % of a core.
    std::printf("painting's share of the main thread: %.1f %% of one core\n",
        painting.mainThreadCpuPercent - stopped.mainThreadCpuPercent);
    // The callback holds a reference to the local controller, while the shared clock outlives it;
    // it must be cleared before main returns.
    RepaintClock::shared().setNextDeadline({});
    controller.stopAllServices();
    return 0;
}
