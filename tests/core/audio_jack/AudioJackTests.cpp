#include "engines/AudioInputEngine.h"
#include "model/SourceKind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

// End to end through a real JACK server (its dummy driver on machines without a sound card):
// jack_metro plays a click at 120 BPM as its own JACK client, and the engine captures it through
// RtAudio like any audio input.
namespace {

// Each look at the JACK devices opens and closes JACK clients: the condition is checked at a
// calm pace, as libjack can hang when clients come and go in quick succession.
bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // Waiting inside the event loop keeps the analysis timer on time.
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::optional<QString> jackMissing()
{
    qputenv("JACK_NO_START_SERVER", "1");
    for (const char *tool : { "jack_lsp", "jack_metro" }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("%1 is not installed").arg(tool);
    }
    QProcess probe;
    probe.start("jack_lsp", {});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        return QStringLiteral("no JACK server is answering (start it with "
                              "scripts/test-services.sh start)");
    return std::nullopt;
}

class Metronome {
public:
    explicit Metronome(const QString &name)
        : m_name(name)
    {
        m_process.start(
            "jack_metro", { "-b", "120", "-f", "120", "-A", "0.9", "-D", "80", "-n", name });
    }
    ~Metronome() { stop(); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QString m_name;
    QProcess m_process;
};

// Looks in the last listing, and asks for the next one (it answers in the event loop, before the
// next look).
std::optional<AudioInputDeviceDescriptor> deviceNamed(AudioInputEngine &engine, const QString &name)
{
    engine.refreshInputDevices();
    return AudioInputDevices::matching(engine.availableInputDevices(), name);
}

// The input is opened on the engine's worker thread.
void startAndWait(AudioInputEngine &engine)
{
    engine.start();
    waitUntil([&] { return !engine.isOpening(); }, 10000);
}

} // namespace

TEST(AudioJack, CapturesAClickTrackAndFollowsItsBeat)
{
    if (const auto reason = jackMissing())
        GTEST_SKIP() << reason->toStdString();
    const QString name = QStringLiteral("wirloom-metro-%1").arg(QCoreApplication::applicationPid());
    Metronome metronome(name);
    AudioInputEngine engine;
    std::optional<AudioInputDeviceDescriptor> device;
    ASSERT_TRUE(waitUntil([&] { return bool(device = deviceNamed(engine, name)); }, 10000))
        << "the metronome never appeared as an audio input";

    QList<SensorIncomingEvent> events;
    engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    double loudest = 0;
    engine.onLevelsChanged
        = [&](const AudioSpectrumLevels &levels) { loudest = std::max(loudest, levels.level); };
    engine.setEmitBeatEvents(true);
    engine.setSelectedDeviceID(device->audioDeviceID);
    startAndWait(engine);
    ASSERT_TRUE(engine.isRunning())
        << engine.captureError().value_or(LocalizedError {}).english.toStdString();
    EXPECT_EQ(engine.availableChannelCount(), 1);

    const auto pulses = [&] {
        return std::count_if(events.begin(), events.end(), [](const SensorIncomingEvent &event) {
            return event.path == "/beat/pulse" && event.value == 1;
        });
    };
    EXPECT_TRUE(waitUntil([&] { return pulses() >= 5; }, 15000)) << pulses() << " beats heard";
    EXPECT_GT(loudest, 0.2);
    // The tempo itself is checked on recorded grooves, offline and end to end through JACK.
    EXPECT_GE(engine.currentLevels().bpm, 45);
    engine.stop();
}

TEST(AudioJack, AnInputThatLeftLeavesTheEngineStoppedWithAClearStatus)
{
    if (const auto reason = jackMissing())
        GTEST_SKIP() << reason->toStdString();
    const QString name = QStringLiteral("wirloom-gone-%1").arg(QCoreApplication::applicationPid());
    Metronome metronome(name);
    AudioInputEngine engine;
    std::optional<AudioInputDeviceDescriptor> device;
    ASSERT_TRUE(waitUntil([&] { return bool(device = deviceNamed(engine, name)); }, 10000));
    engine.setSelectedDeviceID(device->audioDeviceID);

    metronome.stop();
    ASSERT_TRUE(waitUntil([&] { return !deviceNamed(engine, name); }, 10000));
    QList<LocalizedError> failures;
    engine.onCaptureFailed = [&](const LocalizedError &error) { failures.append(error); };
    startAndWait(engine);
    EXPECT_FALSE(engine.isRunning());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().english, "Audio input not found: " + name);
}
