// A running Wirloom listening to a JACK client the test starts (jack_metro, under the JACK
// server's dummy driver on machines without a sound card), and oscdump receiving what its audio
// and beat routes send.
#include "IntakeEndToEnd.h"
#include "JackPlayer.h"
#include "RecordedSounds.h"

#include <gtest/gtest.h>
#include <map>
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
    OSCDump dump;
    OSCTarget target = localTarget(dump.port());
    RunningWirloom wirloom;

private:
    std::unique_ptr<Metronome> m_metronome;
};

// One stretch of the programme a JACK client of the test plays, and what the routes must show.
struct Segment {
    QString what;
    std::vector<float> sound;
    QString expectedClass; // empty for silence
    double bpm = 0; // 0 when no tempo is expected
    double start = 0;
    double end = 0;
};

// What the routes last sent, read while the programme played.
struct Reading {
    double at = 0;
    QHash<QString, double> values;
};

const QStringList classAddresses { "/voice", "/music", "/percussion", "/applause" };

// The class with the highest value, or none when all are 0.
QString loudestClass(const Reading &reading)
{
    QString loudest;
    double highest = 0;
    for (const QString &address : classAddresses) {
        if (reading.values.value(address) > highest) {
            loudest = address;
            highest = reading.values.value(address);
        }
    }
    return loudest;
}

// Within 3 % of the tempo, or of its double or half.
bool sameTempo(double heard, double bpm)
{
    return std::abs(heard - bpm) <= 0.03 * bpm || std::abs(heard - 2 * bpm) <= 0.06 * bpm
        || std::abs(heard - bpm / 2) <= 0.015 * bpm;
}

double highest(const QList<OSCDump::Line> &lines)
{
    double value = 0;
    for (const OSCDump::Line &line : lines)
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
        for (const OSCDump::Line &line : dump.lines("/beat")) {
            const double value = line.values.value(0);
            count += value > 0.5 && previous <= 0.5 ? 1 : 0;
            previous = value;
        }
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return pulses() >= 4; }, 20000)) << pulses() << " beats sent";
}

TEST_F(AudioEndToEnd, RecordedSpeechMusicAndGroovesDriveTheClassAndTempoRoutes)
{
    // Each run (--gtest_repeat) starts the grooves elsewhere in the bar.
    static int run = 0;
    const double offset = 0.37 * run++;
    std::vector<Segment> programme {
        { "lead-in", {}, {}, 0 },
        { "speech", RecordedSounds::load("speech"), "/voice", 0 },
        { "pause", {}, {}, 0 },
        { "piano", RecordedSounds::load("piano"), "/music", 0 },
    };
    for (const double bpm : { 70.0, 93.0, 120.0, 140.0, 175.0 }) {
        programme.push_back({ QStringLiteral("groove at %1 BPM").arg(bpm),
            RecordedSounds::drumGroove(bpm, 10.5, offset), "/percussion", bpm });
    }
    programme.push_back({ "silence", {}, {}, 0 });
    if (programme[1].sound.empty() || programme[4].sound.empty())
        GTEST_SKIP() << "the recordings are missing from tests/fixtures/audio";
    programme[0].sound.assign(size_t((1 + offset) * RecordedSounds::sampleRate), 0.0f);
    programme[2].sound.assign(size_t(1.5 * RecordedSounds::sampleRate), 0.0f);
    programme.back().sound.assign(size_t(2 * RecordedSounds::sampleRate), 0.0f);
    std::vector<float> sound;
    for (Segment &segment : programme) {
        segment.start = double(sound.size()) / RecordedSounds::sampleRate;
        sound.insert(sound.end(), segment.sound.begin(), segment.sound.end());
        segment.end = double(sound.size()) / RecordedSounds::sampleRate;
    }

    const QString name
        = QStringLiteral("wirloom-e2e-player-%1").arg(QCoreApplication::applicationPid());
    JackPlayer player(name);
    ASSERT_FALSE(player.error()) << player.error()->toStdString();
    if (player.sampleRate() != RecordedSounds::sampleRate)
        GTEST_SKIP() << "the JACK server runs at " << player.sampleRate() << " Hz, not 48 kHz";

    // The class values as routes read them, and the tempo in BPM.
    QList<ConnectionRoute> routes;
    for (const auto &[mode, address] : { std::pair { AudioInteractionMode::neuralVoice, "/voice" },
             { AudioInteractionMode::neuralMusic, "/music" },
             { AudioInteractionMode::neuralPercussion, "/percussion" },
             { AudioInteractionMode::neuralApplause, "/applause" } }) {
        ConnectionSource source = ConnectionSource::make(SourceKind::audio, name, 1, 0, {});
        source.audioMode = mode;
        // The whole spectrum and level range: the class values as the analysis gives them.
        source.audioFreqMin = 0;
        source.audioFreqMax = 1;
        source.audioLevelMin = 0;
        source.audioLevelMax = 1;
        routes.append(routeTo(target, source, QString::fromLatin1(address)));
    }
    ConnectionSource tempo = ConnectionSource::make(SourceKind::beatDetector, "*", 1, 0, {});
    tempo.beatSubdivision = BeatTriggerSubdivision::bpmContinuous;
    ConnectionRoute tempoRoute = routeTo(target, tempo, QStringLiteral("/bpm"));
    tempoRoute.destinations[0].inMax = 300;
    tempoRoute.destinations[0].outMax = 300;
    routes.append(tempoRoute);
    // Read ten times a second, as a stage tool would.
    for (ConnectionRoute &route : routes)
        route.sendRateHz = SendFrequencyHz::hz10;
    ASSERT_TRUE(startOn(wirloom, documentWith(routes)));
    ASSERT_TRUE(waitUntil([&] { return player.isListenedTo(); }, 30000))
        << "Wirloom never captured the player";

    player.play(sound);
    QList<Reading> readings;
    while (!player.isFinished()) {
        runEventLoopFor(100);
        readings.append({ player.position(), dump.latest() });
    }

    for (const Segment &segment : programme) {
        SCOPED_TRACE(segment.what.toStdString());
        if (segment.expectedClass.isEmpty())
            continue;
        // The classifier hears 0.65 s at a time and its values are smoothed: judged from 1.5 s in.
        int judged = 0;
        std::map<QString, int> loudest;
        QStringList tempos;
        int unsettled = 0;
        for (const Reading &reading : readings) {
            if (reading.at >= segment.start + 1.5 && reading.at < segment.end) {
                ++judged;
                ++loudest[loudestClass(reading)];
            }
            if (segment.bpm > 0 && reading.at >= segment.start + 10 && reading.at < segment.end) {
                const double heard = reading.values.value("/bpm");
                tempos.append(QString::number(heard));
                unsettled += sameTempo(heard, segment.bpm) ? 0 : 1;
            }
        }
        ASSERT_GT(judged, 0);
        EXPECT_GE(loudest[segment.expectedClass], 0.6 * judged)
            << "voice " << loudest["/voice"] << ", music " << loudest["/music"] << ", percussion "
            << loudest["/percussion"] << ", applause " << loudest["/applause"] << " of " << judged;
        if (segment.bpm > 0) {
            EXPECT_FALSE(tempos.isEmpty());
            EXPECT_EQ(unsettled, 0) << tempos.join(' ').toStdString();
        }
    }
    // After the last groove, silence brings every class down.
    const Reading &last = readings.last();
    for (const QString &address : classAddresses)
        EXPECT_LT(last.values.value(address), 0.1) << address.toStdString();
}
