// The module sections under live frames: the audio, beat detector and hand-tracking sections shown
// side by side (offscreen) while the synthetic source feeds an audio test frame and a hand
// position every frame, at a target rate. It reports the main thread's CPU time per frame, split
// into the frame's handling (the controller's synthetic frame and routing, and the sections'
// updates) and the drawings' painting, and runs again with the sections hidden, as in
// energy-saver mode, where they must cost nothing.
//
//     build/bench/bench_InputsSectionsBench [--rate 120] [--seconds 10]
#include "shell/AppModel.h"
#include "views/inputs/ModuleSections.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
// CPU time used by the calling thread alone: time asleep in the event loop and work on other
// threads do not count. Only the difference of two readings on the same thread means anything.
qint64 threadCpuNs()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64 { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
}

struct Options {
    int rate = 120;
    int seconds = 10;
};

// Reads the arguments as name and value pairs from index 1. An unknown pair is skipped, a last
// name without a value is ignored, and a repeated option keeps its last value.
Options parse(const QStringList &arguments)
{
    Options options;
    for (int index = 1; index + 1 < arguments.size(); index += 2) {
        const int value = arguments.at(index + 1).toInt();
        if (arguments.at(index) == QLatin1String("--rate"))
            options.rate = value;
        else if (arguments.at(index) == QLatin1String("--seconds"))
            options.seconds = value;
    }
    return options;
}

// One route per section; main lays the sections out in the order of these routes.
ConnectionDocument sectionsDocument()
{
    ConnectionDocument document;
    document.name = QStringLiteral("Sections");
    document.inputConfig.enableAudio = true;
    document.inputConfig.enableBeatDetector = true;
    OSCTarget sink;
    sink.name = QStringLiteral("Sink");
    sink.host = QStringLiteral("127.0.0.1");
    sink.port = 9;
    document.targets = { sink };
    for (const SourceKind kind :
        { SourceKind::audio, SourceKind::beatDetector, SourceKind::leapMotion }) {
        ConnectionRoute route;
        route.source.kind = kind;
        route.destinations.first().targetID = sink.id;
        document.routes.append(route);
    }
    return document;
}

// Paints of the page's widgets, and the main thread's time in them.
class PaintMeter : public QObject {
public:
    qint64 paints = 0;
    qint64 paintNs = 0;

protected:
    // Delivers the paint event itself so that it can be timed, then returns true to keep Qt from
    // delivering it again. sendEvent passes through this same filter: with m_depth at 1 the inner
    // call returns false, and the event reaches the widget. A paint nested in another is thus
    // counted within the outer one.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_depth > 0)
            return false;
        ++m_depth;
        const qint64 start = threadCpuNs();
        QCoreApplication::sendEvent(watched, event);
        paintNs += threadCpuNs() - start;
        ++paints;
        --m_depth;
        return true;
    }

private:
    int m_depth = 0;
};

// Totals over one run; report() turns them into averages and shares.
struct Phase {
    int frames = 0;
    qint64 handleNs = 0;
    qint64 paints = 0;
    qint64 paintNs = 0;
    qint64 mainThreadNs = 0;
    double seconds = 0;
};

// Resets the shared meter, then spins a local event loop so that timer, updates and paints
// interleave on this thread as they would live.
Phase run(ConnectionController &controller, PaintMeter &meter, const Options &options)
{
    Phase phase;
    meter.paints = 0;
    meter.paintNs = 0;
    QTimer source;
    source.setTimerType(Qt::PreciseTimer);
    // Whole milliseconds: the default rate of 120 gives 1000 / 120 = 8 ms, about 125 timeouts a
    // second. The report prints the rate reached.
    source.setInterval(1000 / options.rate);
    QObject::connect(&source, &QTimer::timeout, [&] {
        const qint64 start = threadCpuNs();
        // The hand circles around the middle, x from 0.2 to 0.8 and y from 0.3 to 0.7, one turn in
        // about 126 frames, so each frame brings a new position.
        const double angle = 0.05 * ++phase.frames;
        controller.triggerAudioTestPulse();
        controller.moveInteractiveHand(LeapHandSelection::right, LeapInputJoint::index,
            LeapVector3(0.5 + 0.3 * std::sin(angle), 0.5 + 0.2 * std::cos(angle), 0.5));
        phase.handleNs += threadCpuNs() - start;
    });
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuStart = threadCpuNs();
    source.start();
    QEventLoop loop;
    QTimer::singleShot(options.seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    source.stop();
    phase.mainThreadNs = threadCpuNs() - cpuStart;
    phase.seconds = wall.nsecsElapsed() / 1e9;
    phase.paints = meter.paints;
    phase.paintNs = meter.paintNs;
    return phase;
}

void report(const char *name, const Phase &phase)
{
    // At least 1, so that a run without frames does not divide by zero.
    const double frames = std::max(phase.frames, 1);
    std::printf("%-8s %5d frames (%.0f/s)  handling %6.1f µs/frame  painting %6.1f µs/frame "
                "(%lld paints, %.0f µs each)  main thread %.1f %% of a core\n",
        name, phase.frames, phase.frames / phase.seconds, phase.handleNs / frames / 1e3,
        phase.paintNs / frames / 1e3, static_cast<long long>(phase.paints),
        phase.paints ? phase.paintNs / 1e3 / static_cast<double>(phase.paints) : 0.0,
        100.0 * static_cast<double>(phase.mainThreadNs) / (phase.seconds * 1e9));
}
} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which loads the platform plugin when constructed. A platform set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ApplicationLook::apply(application);
    const Options options = parse(application.arguments());

    AppModel model(false, false);
    ConnectionController &controller = model.controller();
    controller.setDocument(sectionsDocument());
    // Declared after the model, so the page and the sections it owns are destroyed first.
    QWidget page;
    auto *row = new QHBoxLayout(&page);
    for (const ConnectionRoute &route : controller.document().routes)
        row->addWidget(ModuleSections::forDocumentRoute(model, route), 1, Qt::AlignTop);
    page.resize(1900, 760);
    page.show();
    // The filter reaches the page's descendants that exist now, not the page itself or widgets
    // created later.
    PaintMeter meter;
    for (QWidget *widget : page.findChildren<QWidget *>())
        widget->installEventFilter(&meter);
    // Lets the first layout and paints pass before the measured run.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();

    std::printf(
        "Module sections, %d frames a second for %d s, offscreen\n", options.rate, options.seconds);
    report("shown", run(controller, meter, options));
    // Hidden widgets get no paint events, while the same feed goes on: what remains is the cost of
    // handling.
    page.hide();
    report("hidden", run(controller, meter, options));
    return 0;
}
