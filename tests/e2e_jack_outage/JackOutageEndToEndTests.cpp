// The built Wirloom against a JACK server that hangs (SIGSTOP) or goes away (SIGTERM) under it, as
// a crowded server does, or one stopped during a show: start-up, routing and the end of the run
// never wait on it, and MIDI and audio come back with it. Each test runs a JACK server of its own.
#include "../e2e_intake/IntakeEndToEnd.h"
#include "APIGet.h"
#include "JackMIDISource.h"
#include "LocalPorts.h"
#include "PrivateJackServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QString token = QString::number(QCoreApplication::applicationPid());

class JackOutageEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        const QString missing
            = missingProgram({ "jackd", "jack_lsp", "jack_metro", "oscdump", "oscsend" });
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        ASSERT_TRUE(m_server.start()) << "the private JACK server did not start";
    }

    // JACK clients close only on a server that answers.
    void TearDown() override { m_server.resume(); }

    // OSC /in and MIDI CC 7 of channel 1 to the sink; the audio modules only when asked.
    bool startWirloom(const QList<ConnectionRoute> &extraRoutes, bool audio)
    {
        ConnectionDocument document;
        document.name = QStringLiteral("Outage");
        document.oscInputPort = freeUdpPort();
        document.targets = { m_sink };
        document.routes
            = { routeTo(m_sink, ConnectionSource::make(SourceKind::osc, "*", 1, 0, "/in"),
                    QStringLiteral("/out")),
                  routeTo(m_sink, ConnectionSource::make(SourceKind::midiCC, "*", 1, 7, {}),
                      QStringLiteral("/cc")) };
        document.routes += extraRoutes;
        document.inputConfig.enableAudio = audio;
        document.inputConfig.enableBeatDetector = false;
        document.inputConfig.enableGamepads = false;
        document.inputConfig.enableLeapMotion = false;
        return startOn(m_wirloom, document, m_server.environment());
    }

    // Whether the API lists the MIDI device online; nothing while it is not listed.
    std::optional<bool> deviceOnline(const QString &name)
    {
        const APIAnswer answer = apiGet(m_wirloom.httpPort, QStringLiteral("/v1/devices"));
        for (const QJsonValue &device : answer.json.value("devices").toArray()) {
            if (device.toObject().value("name").toString() == name)
                return device.toObject().value("online").toBool();
        }
        return std::nullopt;
    }

    // A control change from the source reaches the sink (sent again until heard: MIDI sent
    // before Wirloom listens to the port is lost).
    bool routesControlChange(int timeoutMs)
    {
        const qsizetype before = m_dump.lines("/cc").size();
        return waitUntil(
            [&] {
                m_source->controlChange(1, 7, 127);
                runEventLoopFor(100);
                return m_dump.lines("/cc").size() > before;
            },
            timeoutMs);
    }

    // jack_metro beeping four times a second on the server, listed there before this returns, and
    // a route of its amplitude to /level (which moves with the beeps, so it is sent again and
    // again: a value that holds still is not).
    ConnectionRoute startMetronome()
    {
        m_metronome = std::make_unique<JackClientProgram>(m_server, QStringLiteral("jack_metro"),
            QStringList { "-b", "240", "-f", "880", "-A", "0.9", "-D", "60", "-n", metronome });
        EXPECT_TRUE(serverLists(metronome + QLatin1Char(':'))) << "jack_metro did not start";
        ConnectionSource level = ConnectionSource::make(SourceKind::audio, metronome, 1, 0, {});
        level.audioMode = AudioInteractionMode::amplitude;
        level.audioFreqMin = 0;
        level.audioFreqMax = 1;
        return routeTo(m_sink, level, QStringLiteral("/level"));
    }

    // The beeps are heard: a level above 0.2 reaches the sink after the first `skipped` levels.
    bool beepsHeard(qsizetype skipped, int timeoutMs)
    {
        return waitUntil(
            [&] {
                const auto levels = m_dump.lines("/level").mid(skipped);
                return std::any_of(levels.begin(), levels.end(),
                    [](const OSCDump::Line &line) { return line.values.value(0) > 0.2; });
            },
            timeoutMs);
    }

    bool serverLists(const QString &portPrefix)
    {
        return waitUntil([&] { return !m_server.ports().filter(portPrefix).isEmpty(); }, 10000);
    }

    const QString metronome = QStringLiteral("wirloom-outage-metro-") + token;
    PrivateJackServer m_server;
    OSCDump m_dump;
    OSCTarget m_sink = localTarget(m_dump.port());
    std::unique_ptr<JackMIDISource> m_source;
    std::unique_ptr<JackClientProgram> m_metronome;
    RunningWirloom m_wirloom;
};

} // namespace

TEST_F(JackOutageEndToEnd, AStoppedServerHoldsUpNeitherStartNorRoutingNorTheEnd)
{
    // A metronome, and a MIDI port, on the server before it stops.
    const ConnectionRoute level = startMetronome();
    m_source = std::make_unique<JackMIDISource>(m_server, QStringLiteral("WirloomKeys") + token);
    ASSERT_TRUE(serverLists(m_source->portName()));

    m_server.pause();
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    ASSERT_TRUE(startWirloom({ level }, true));
    const APIAnswer state = apiGet(m_wirloom.httpPort, QStringLiteral("/v1/state"));
    const qint64 answeredAfter = sinceLaunch.elapsed();
    EXPECT_EQ(state.status, 200);
    EXPECT_LE(answeredAfter, 2000)
        << "GET /v1/state answered " << answeredAfter << " ms after the launch";
    EXPECT_TRUE(waitUntil([&] {
        oscsend(m_wirloom.routingPort, { "/in", "f", "0.5" });
        return m_dump.waitForLine("/out f 0.5", 250);
    })) << "OSC was not routed while the JACK server was stopped";
    EXPECT_EQ(deviceOnline(m_source->portName()), std::nullopt);

    // The server goes on: the probes and opens that waited on it end, and both inputs work.
    m_server.resume();
    EXPECT_TRUE(beepsHeard(0, 20000)) << "the metronome was not heard after the server went on";
    EXPECT_TRUE(waitUntil([&] { return deviceOnline(m_source->portName()) == true; }))
        << "the MIDI port was not listed after the server went on";
    EXPECT_TRUE(routesControlChange(10000));

    // Stopped again, the server holds every client call: the end does not wait for them.
    m_server.pause();
    QElapsedTimer stopping;
    stopping.start();
    EXPECT_TRUE(m_wirloom.stop(6000))
        << "no end with status 0 within 6 s, after " << stopping.elapsed() << " ms";
}

TEST_F(JackOutageEndToEnd, MIDIAndAudioGoWithTheServerAndComeBackWithIt)
{
    const QString client = QStringLiteral("WirloomKeys") + token;
    const ConnectionRoute level = startMetronome();
    m_source = std::make_unique<JackMIDISource>(m_server, client);
    ASSERT_TRUE(serverLists(m_source->portName()));
    ASSERT_TRUE(startWirloom({ level }, true));
    ASSERT_TRUE(routesControlChange(10000)) << "no control change routed before the outage";
    ASSERT_TRUE(beepsHeard(0, 20000)) << "the metronome was not heard before the outage";
    const QString device = m_source->portName();

    m_server.stop();
    m_source.reset();
    m_metronome.reset();
    EXPECT_TRUE(waitUntil([&] { return deviceOnline(device) == false; }, 3000))
        << "the device was still online 3 s after its server stopped";
    EXPECT_TRUE(m_wirloom.isRunning());
    EXPECT_EQ(apiGet(m_wirloom.httpPort, QStringLiteral("/v1/state")).status, 200);

    ASSERT_TRUE(m_server.start()) << "the private JACK server did not start again";
    const qsizetype levelsBefore = m_dump.lines("/level").size();
    m_source = std::make_unique<JackMIDISource>(m_server, client);
    startMetronome();
    EXPECT_TRUE(waitUntil([&] { return deviceOnline(device) == true; }, 5000))
        << "the device was not back online 5 s after its server";
    EXPECT_TRUE(routesControlChange(5000)) << "no control change routed after the restart";
    // The audio input is opened again at the engine's own pace (at most 8 s between attempts).
    EXPECT_TRUE(beepsHeard(levelsBefore, 20000)) << "the metronome was not heard again";
}
