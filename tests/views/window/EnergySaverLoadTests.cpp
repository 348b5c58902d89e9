// During a show the window rests: routes driven at full rate paint nothing in energy-saver mode.
#include "LocalPorts.h"
#include "WindowTestSupport.h"
#include "shell/EnergySaverStageState.h"

#include <QElapsedTimer>
#include <functional>

namespace {
// Counts the paint events of one window's widgets; with a filter, only those it lets through.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(
        QWidget &window, std::function<bool()> counts = [] { return true; })
        : m_window(window)
        , m_counts(std::move(counts))
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window() == &m_window && m_counts())
                ++count;
        }
        return false;
    }

private:
    QWidget &m_window;
    std::function<bool()> m_counts;
};
} // namespace

// 200 routes (180 OSC, 20 MIDI from one controller) each driven 240 times a second for 5 s with
// the services running: the routes run, the device's message counts climb, and the stage draws
// nothing.
TEST_F(WindowFixture, EnergySaverPaintsNothingUnderFullRateRouting)
{
    model = std::make_unique<AppModel>(servicesOnPrivatePorts(), false, services);
    // Sent to a loopback port nobody reads.
    const OSCTarget sink = localTarget(freeUdpPort());
    ConnectionDocument document = documentWith({ sink }, {});
    document.name = QStringLiteral("Show");
    for (int index = 0; index < 180; ++index) {
        document.routes.append(makeRoute(oscSource(QStringLiteral("/in%1").arg(index)),
            { oscDestination(sink, QStringLiteral("/out%1").arg(index)) }));
    }
    for (int number = 0; number < 20; ++number)
        document.routes.append(makeRoute(ccSource(1, number), { oscDestination(sink, "/cc") }));
    showClean(document);
    openWindow();
    model->toggleEnergySaverMode();
    settle();
    ASSERT_NE(content().stage(), nullptr);
    // The stage's first paint may come late on a loaded machine: count only once the window
    // has gone quiet for half a second. Other programs on the machine may add MIDI ports or stop
    // the Avahi daemon meanwhile, which the stage shows: paints while what it shows differs from
    // the start are its due and not counted.
    EnergySaverStageState shown;
    bool settling = true;
    PaintCounter paints(
        *window, [&] { return settling || EnergySaverStageState::of(controller()) == shown; });
    QElapsedTimer quiet, waited;
    quiet.start();
    waited.start();
    for (int lastCount = -1; quiet.elapsed() < 500 && waited.elapsed() < 10000;) {
        if (paints.count != lastCount) {
            lastCount = paints.count;
            quiet.restart();
        }
        runEventLoopFor(50);
    }
    paints.count = 0;
    settling = false;
    shown = EnergySaverStageState::of(controller());

    const qint64 sentBefore = controller().routedPacketCount();
    int ticks = 0;
    QTimer driver;
    driver.setTimerType(Qt::PreciseTimer);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const float value = static_cast<float>(ticks % 100) / 100.0f;
        for (int index = 0; index < 180; ++index) {
            controller().handleIncomingOSCMessage(
                oscMessage(QStringLiteral("/in%1").arg(index), { OSCCodec::Value(value) }), false);
        }
        for (int number = 0; number < 20; ++number)
            controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, number, ticks % 128));
        ++ticks;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    driver.start(1000 / 240);
    runEventLoopFor(5000);
    driver.stop();

    EXPECT_GT(ticks, 100) << "the routes were driven";
    EXPECT_GT(controller().routedPacketCount(), sentBefore + 1000) << "the routes sent";
    EXPECT_GT(controller().midiDevices().value(0).messageCount, 0);
    EXPECT_EQ(paints.count, 0);
    // What the stage shows does repaint it: the count would have seen a repaint.
    model->toggleRouting();
    shown = EnergySaverStageState::of(controller());
    EXPECT_TRUE(waitUntil([&] { return paints.count > 0; }));
    RecordProperty("ticksPerSecond", static_cast<int>(ticks * 1000 / elapsed.elapsed()));
}
