// A running Wirloom listening to a JACK client the test starts (jack_metro, under the JACK
// server's dummy driver on machines without a sound card), and oscdump receiving what its audio
// and beat routes send.
#include "IntakeEndToEnd.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
std::optional<QString> whatIsMissing()
{
    if (const QString missing = missingProgram({ "jack_lsp", "jack_metro", "oscdump" });
        !missing.isEmpty())
        return missing + QStringLiteral(" is not installed");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral("jack_lsp"), {});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        return QStringLiteral("jackd is not answering (scripts/test-services.sh start)");
    return std::nullopt;
}

QStringList jackPorts()
{
    QProcess lsp;
    lsp.start(QStringLiteral("jack_lsp"), {});
    lsp.waitForFinished(5000);
    return QString::fromUtf8(lsp.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// jack_metro as a JACK client of its own: beeps of `durationMs` at `bpm`; beeps almost as long as
// the beat make a steady tone (a beep as long as the beat is refused).
class Metronome {
public:
    Metronome(const QString &name, int bpm, int durationMs)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("jack_metro"),
            { "-b", QString::number(bpm), "-f", "880", "-A", "0.9", "-D",
                QString::number(durationMs), "-n", name });
    }
    ~Metronome()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

class AudioEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = whatIsMissing())
            GTEST_SKIP() << missing->toStdString();
    }

    // Starts the metronome and waits until JACK lists it, so that Wirloom finds it at start-up.
    void startMetronome(int bpm, int durationMs)
    {
        m_metronome = std::make_unique<Metronome>(metronomeName, bpm, durationMs);
        ASSERT_TRUE(waitUntil(
            [&] {
                runEventLoopFor(100);
                return !jackPorts().filter(metronomeName + QLatin1Char(':')).isEmpty();
            },
            10000))
            << "jack_metro never appeared";
    }

    // A document listening to the metronome, with everything but the audio modules off.
    ConnectionDocument documentWith(const QList<ConnectionRoute> &routes) const
    {
        ConnectionDocument document;
        document.name = QStringLiteral("Listening");
        document.oscInputPort = 0;
        document.targets = { target };
        document.routes = routes;
        document.inputConfig.enableGamepads = false;
        document.inputConfig.enableLeapMotion = false;
        return document;
    }

    const QString metronomeName
        = QStringLiteral("wirloom-e2e-metro-%1").arg(QCoreApplication::applicationPid());
    OscDump dump;
    OSCTarget target = sinkTarget(dump.port());
    RunningWirloom wirloom;

private:
    std::unique_ptr<Metronome> m_metronome;
};

double highest(const QList<OscDump::Line> &lines)
{
    double value = 0;
    for (const OscDump::Line &line : lines)
        value = std::max(value, line.values.value(0));
    return value;
}
} // namespace

TEST_F(AudioEndToEnd, AToneOnTheAudioInputDrivesAnAmplitudeRoute)
{
    ASSERT_NO_FATAL_FAILURE(startMetronome(600, 95));
    ConnectionSource level = ConnectionSource::make(SourceKind::audio, metronomeName, 1, 0, {});
    level.audioMode = AudioInteractionMode::amplitude;
    level.audioFreqMin = 0;
    level.audioFreqMax = 1;
    ASSERT_TRUE(
        startOn(wirloom, documentWith({ routeTo(target, level, QStringLiteral("/level")) })));

    EXPECT_TRUE(waitUntil([&] { return highest(dump.lines("/level")) > 0.2; }, 20000))
        << dump.lines("/level").size() << " levels, the highest " << highest(dump.lines("/level"));
}

TEST_F(AudioEndToEnd, ABeatRoutePulsesOnAClickTrack)
{
    ASSERT_NO_FATAL_FAILURE(startMetronome(120, 60));
    ConnectionSource beat = ConnectionSource::make(SourceKind::beatDetector, "*", 1, 0, {});
    beat.beatSubdivision = BeatTriggerSubdivision::everyBeat;
    // The beat detector listens to the input the first audio route names.
    ConnectionSource level = ConnectionSource::make(SourceKind::audio, metronomeName, 1, 0, {});
    ASSERT_TRUE(startOn(wirloom,
        documentWith({ routeTo(target, level, QStringLiteral("/level")),
            routeTo(target, beat, QStringLiteral("/beat")) })));

    // A beat is a rise of the pulse: a late frame may carry it already decaying.
    const auto pulses = [&] {
        qsizetype count = 0;
        double previous = 0;
        for (const OscDump::Line &line : dump.lines("/beat")) {
            const double value = line.values.value(0);
            count += value > 0.5 && previous <= 0.5 ? 1 : 0;
            previous = value;
        }
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return pulses() >= 4; }, 20000)) << pulses() << " beats sent";
}
