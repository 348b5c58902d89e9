#include "../protocols/ProtocolTestSupport.h"
#include "protocols/midi/MIDIEngine.h"
#include "protocols/midi/RtMidiBackend.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <mutex>
#include <rtmidi/RtMidi.h>

namespace {

// Runs a JACK tool; its standard output, or nothing when it failed or is missing.
std::optional<QString> runJackTool(const QString &tool, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether the port has at least one connection, as `jack_lsp -c` shows it (connections are the
// indented lines under the port).
bool isConnected(const QString &port)
{
    const auto listing = runJackTool("jack_lsp", { "-c", port });
    return listing && listing->split('\n').filter(QRegularExpression("^\\s+\\S")).size() > 0;
}

class Recorder {
public:
    MIDIEngine::EventHandler events()
    {
        return [this](const MIDIIncomingEvent &event) {
            std::lock_guard guard(m_lock);
            m_events.append(event);
        };
    }
    MIDIEngine::DevicesHandler devices()
    {
        return [this](const QList<MIDIDeviceDescriptor> &devices) {
            std::lock_guard guard(m_lock);
            m_devices = devices;
        };
    }
    // Other tests may offer JACK ports at the same time: only this device's events count.
    QList<MIDIIncomingEvent> receivedFrom(const QString &id)
    {
        std::lock_guard guard(m_lock);
        QList<MIDIIncomingEvent> events = m_events;
        events.removeIf([&](const MIDIIncomingEvent &event) { return event.deviceID != id; });
        return events;
    }
    bool lists(const QString &id)
    {
        std::lock_guard guard(m_lock);
        return std::any_of(m_devices.cbegin(), m_devices.cend(), [&](const auto &device) {
            return device.id == id && device.name == id && device.isOnline;
        });
    }

private:
    std::mutex m_lock;
    QList<MIDIIncomingEvent> m_events;
    QList<MIDIDeviceDescriptor> m_devices;
};

// Each test starts with an engine listening through the parameter's backends.
class MIDIUnderJack : public testing::TestWithParam<QList<RtMidiBackend::Api>> {
protected:
    void SetUp() override
    {
        qputenv("JACK_NO_START_SERVER", "1");
        if (!runJackTool("jack_lsp", {}))
            GTEST_SKIP() << "jackd is not answering (bash scripts/test-services.sh start)";
        if (GetParam().first() == RtMidiBackend::Api::alsa && QFile::exists("/dev/snd/seq"))
            GTEST_SKIP()
                << "the ALSA sequencer is present, so the default choice does not use JACK";
        engine.emplace(
            recorder.events(), recorder.devices(), std::make_unique<RtMidiBackend>(GetParam()));
        engine->start();
    }

    Recorder recorder;
    std::optional<MIDIEngine> engine;
};

// A virtual MIDI output, as a controller or a sequencer would offer it, is found by the scan,
// delivers parsed events once connected, and is reported gone when it closes.
TEST_P(MIDIUnderJack, FollowsAVirtualPortFromArrivalToDeparture)
{
    const QString client
        = QStringLiteral("wirloom-test-%1").arg(QCoreApplication::applicationPid());
    auto output = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client.toStdString());
    output->openVirtualPort("faders");
    const QString port = client + ":faders";

    ASSERT_TRUE(waitUntil([&] { return recorder.lists(port); }));
    // MIDI sent before this engine's input is connected is lost, and the port may already be
    // connected to another test's engine, so the pair is repeated until this engine hears it.
    ASSERT_TRUE(waitUntil([&] { return isConnected(port); }));
    const std::vector<unsigned char> control { 0xB0, 0x07, 0x64 };
    const std::vector<unsigned char> wheel { 0xE3, 0x7F, 0x7F };
    const QList<MIDIIncomingEvent> expected {
        { port, port, SourceKind::midiCC, 1, 7, 100 },
        { port, port, SourceKind::midiPitchBend, 4, 0, 1.0 },
    };
    const auto heardThePair = [&] {
        const QList<MIDIIncomingEvent> events = recorder.receivedFrom(port);
        for (qsizetype i = 0; i + 1 < events.size(); ++i) {
            if (events.mid(i, 2) == expected)
                return true;
        }
        return false;
    };
    bool heard = false;
    for (int attempt = 0; attempt < 40 && !heard; ++attempt) {
        output->sendMessage(&control);
        output->sendMessage(&wheel);
        heard = waitUntil(heardThePair, 250);
    }
    ASSERT_TRUE(heard) << "received " << recorder.receivedFrom(port).size() << " events";
    for (const MIDIIncomingEvent &event : recorder.receivedFrom(port))
        EXPECT_TRUE(expected.contains(event));

    output.reset();
    EXPECT_TRUE(waitUntil([&] { return !recorder.lists(port); }));
}

// A source that arrives just as another leaves is not opened at once (registering a port then
// can crash libjack), but a later scan opens it: its events arrive.
TEST_P(MIDIUnderJack, HearsASourceThatArrivesAsAnotherLeaves)
{
    const QString client
        = QStringLiteral("wirloom-swap-%1").arg(QCoreApplication::applicationPid());
    auto leaving = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client.toStdString());
    leaving->openVirtualPort("leaving");
    ASSERT_TRUE(waitUntil([&] { return isConnected(client + ":leaving"); }));

    // Both changes fall in one scan, the departure first.
    leaving.reset();
    auto arriving = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client.toStdString());
    arriving->openVirtualPort("arriving");
    const QString port = client + ":arriving";

    const std::vector<unsigned char> note { 0x90, 0x3C, 0x40 };
    bool heard = false;
    for (int attempt = 0; attempt < 40 && !heard; ++attempt) {
        arriving->sendMessage(&note);
        heard = waitUntil([&] { return !recorder.receivedFrom(port).isEmpty(); }, 250);
    }
    ASSERT_TRUE(heard);
    EXPECT_EQ(recorder.receivedFrom(port).first(),
        (MIDIIncomingEvent { port, port, SourceKind::midiNote, 1, 60, 64 }));
}

INSTANTIATE_TEST_SUITE_P(Backends, MIDIUnderJack,
    testing::Values(QList { RtMidiBackend::Api::jack },
        QList { RtMidiBackend::Api::alsa, RtMidiBackend::Api::jack }),
    [](const auto &info) { return info.param.size() == 1 ? "JackOnly" : "AlsaThenJack"; });

} // namespace
