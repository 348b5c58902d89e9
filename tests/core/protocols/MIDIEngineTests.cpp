/*
 * Tests MIDI input from raw bytes up to the engine. The parser, the event and device types and the
 * port naming are checked alone; the engine then runs over a simulated service, and finally over
 * services that fail or hang while opening. The engine reports through two callbacks, one for
 * events and one for the full device list. Because start opens the service on another thread, a
 * test waits for the first report before it injects packets, and the recorded results are guarded
 * by a lock.
 */
#include "ProtocolTestSupport.h"
#include "protocols/midi/MIDIEngine.h"
#include "protocols/midi/RtMidiBackend.h"
#include "protocols/midi/SimulatedMIDIBackend.h"

#include <QJsonObject>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

// GoogleTest finds this through argument-dependent lookup, so it has to stay outside the anonymous
// namespace, next to the global event type. Without it a failed comparison would not print in this
// readable form.
void PrintTo(const MIDIIncomingEvent &event, std::ostream *out)
{
    *out << rawValue(event.kind).toStdString() << " ch" << event.channel << " #" << event.number
         << " = " << event.value << " from " << event.deviceID.toStdString();
}

namespace {

using Bytes = std::vector<quint8>;

// The fixed device id and name match the arguments that the parser test passes in.
MIDIIncomingEvent event(SourceKind kind, int channel, int number, double value)
{
    return MIDIIncomingEvent { "dev", "Device", kind, channel, number, value };
}

MIDIIncomingEvent cc(int channel, int number, double value)
{
    return event(SourceKind::midiCC, channel, number, value);
}

// A released note is expressed as value 0, so note on with velocity 0 and note off give the same
// event.
MIDIIncomingEvent note(int channel, int number, double value)
{
    return event(SourceKind::midiNote, channel, number, value);
}

struct ParseCase {
    const char *name;
    Bytes bytes;
    QList<MIDIIncomingEvent> expected;
};

TEST(MIDIParser, TurnsMIDI1BytesIntoEvents)
{
    // The wheel sends its low seven bits first, and the result is scaled to 0 to 1. Bytes 0x00
    // 0x40 give 0x40 * 128 = 8192, and 8192 / 16383 lies just above one half. Wheel events have no
    // number of their own and carry 0.
    const auto wheel = [](double value) { return event(SourceKind::midiPitchBend, 1, 0, value); };
    // The channel is the low half of the status byte plus one, so 0x8F is channel 16. Real-time
    // bytes such as 0xF8 may stand anywhere and disturb nothing. Other system bytes end running
    // status, so in the stray end case 0x03 0x04 is dropped. An exclusive message without its end
    // swallows what follows. A new status in a data position abandons the unfinished message: 0xB0
    // 0x07 0x90 0x3C 0x40 yields only note 60.
    const ParseCase cases[] = {
        { "running status", { 0xB0, 0x07, 0x64, 0x07, 0x65 }, { cc(1, 7, 100), cc(1, 7, 101) } },
        { "note on, then velocity 0", { 0x90, 0x3C, 0x40, 0x3C, 0x00 },
            { note(1, 60, 64), note(1, 60, 0) } },
        { "note off ignores release velocity", { 0x80, 0x3C, 0x40 }, { note(1, 60, 0) } },
        { "channel 16", { 0x8F, 0x3C, 0x40 }, { note(16, 60, 0) } },
        { "program change", { 0xC5, 0x0A }, { event(SourceKind::midiProgramChange, 6, 10, 10) } },
        { "program change running status", { 0xC0, 0x01, 0x02 },
            { event(SourceKind::midiProgramChange, 1, 1, 1),
                event(SourceKind::midiProgramChange, 1, 2, 2) } },
        { "channel pressure is CC 127", { 0xD0, 0x50 }, { cc(1, 127, 80) } },
        { "channel pressure running status", { 0xD3, 0x10, 0x20 },
            { cc(4, 127, 16), cc(4, 127, 32) } },
        { "pitch wheel centre", { 0xE0, 0x00, 0x40 }, { wheel(8192.0 / 16383.0) } },
        { "pitch wheel top", { 0xE0, 0x7F, 0x7F }, { wheel(1.0) } },
        { "pitch wheel bottom", { 0xE0, 0x00, 0x00 }, { wheel(0.0) } },
        { "clock between status and data", { 0xB0, 0xF8, 0x07, 0x64 }, { cc(1, 7, 100) } },
        { "clock between data bytes", { 0x90, 0x3C, 0xFE, 0x40 }, { note(1, 60, 64) } },
        { "real-time keeps running status", { 0xB0, 0x07, 0x64, 0xF8, 0x08, 0x65 },
            { cc(1, 7, 100), cc(1, 8, 101) } },
        { "system exclusive skipped", { 0xF0, 0x01, 0x02, 0xF7, 0xB0, 0x01, 0x02 },
            { cc(1, 1, 2) } },
        { "unterminated system exclusive", { 0xF0, 0x01, 0x02, 0xB0, 0x01, 0x02 }, {} },
        { "data without status", { 0x3C, 0x40 }, {} },
        { "polyphonic pressure skipped", { 0xA0, 0x3C, 0x40, 0xB0, 0x01, 0x02 }, { cc(1, 1, 2) } },
        { "system common clears status", { 0xF1, 0x01, 0xB0, 0x01, 0x02 }, { cc(1, 1, 2) } },
        { "stray end of exclusive", { 0xB0, 0x01, 0x02, 0xF7, 0x03, 0x04 }, { cc(1, 1, 2) } },
        { "missing data byte", { 0xB0, 0x07 }, {} },
        { "message cut at the end", { 0x90, 0x3C, 0x40, 0xB0, 0x07 }, { note(1, 60, 64) } },
        { "status in a data position starts anew", { 0xB0, 0x07, 0x90, 0x3C, 0x40 },
            { note(1, 60, 64) } },
        { "status after the first data byte of a wheel", { 0xE0, 0x10, 0xC1, 0x05 },
            { event(SourceKind::midiProgramChange, 2, 5, 5) } },
        { "system exclusive in a data position", { 0xB0, 0x07, 0xF0, 0x01, 0xF7, 0x07, 0x64 }, {} },
        { "empty", {}, {} },
    };
    // A failing row does not stop the others, and its name tells which one it was.
    for (const ParseCase &c : cases)
        EXPECT_EQ(MIDIEngine::parseMIDI1Bytes(c.bytes, "dev", "Device"), c.expected) << c.name;
}

TEST(MIDIIncomingEvent, ClampsChannelAndNumberButNotTheValue)
{
    // Channels are held to 1 to 16 and numbers to 0 to 127: -5 becomes 1, 17 becomes 16 and 200
    // becomes 127. The value 300.5 is both large and fractional, so clamping or rounding it would
    // show.
    const auto made = [](int channel, int number) {
        return MIDIIncomingEvent::make("d", "D", SourceKind::midiCC, channel, number, 300.5);
    };
    EXPECT_EQ(made(0, -1), (MIDIIncomingEvent { "d", "D", SourceKind::midiCC, 1, 0, 300.5 }));
    EXPECT_EQ(made(-5, 200).channel, 1);
    EXPECT_EQ(made(17, 200).channel, 16);
    EXPECT_EQ(made(17, 200).number, 127);
    EXPECT_EQ(made(9, 64), (MIDIIncomingEvent { "d", "D", SourceKind::midiCC, 9, 64, 300.5 }));
}

TEST(MIDIDeviceDescriptor, ShowsTheAliasOrTheName)
{
    struct Case {
        const char *alias;
        const char *manufacturer;
        const char *title;
        const char *subtitle;
    };
    // The alias is trimmed, and a blank one counts as none. The subtitle is the real name when an
    // alias hides it, otherwise the manufacturer, otherwise the id. An alias equal to the name
    // hides nothing, so the last row shows the manufacturer.
    const Case cases[] = {
        { "", "Korg", "nanoKONTROL2", "Korg" },
        { "  ", "Korg", "nanoKONTROL2", "Korg" },
        { "  ", "", "nanoKONTROL2", "id-1" },
        { " Faders ", "Korg", "Faders", "nanoKONTROL2" },
        { "nanoKONTROL2", "Korg", "nanoKONTROL2", "Korg" },
    };
    for (const Case &c : cases) {
        const MIDIDeviceDescriptor device { "id-1", "nanoKONTROL2", c.manufacturer, c.alias, true,
            true, 0, std::nullopt };
        EXPECT_EQ(device.displayTitle(), c.title) << c.alias;
        EXPECT_EQ(device.subtitle(), c.subtitle) << c.alias;
    }
}

TEST(MIDIDeviceDescriptor, WritesEveryKeyAndReadsThemStrictly)
{
    MIDIDeviceDescriptor device { "Pads", "Pads", "Akai", "Left", true, false, 42, std::nullopt };
    const QJsonObject json = device.toJson();
    // QJsonObject returns its keys sorted, hence the alphabetical list. An empty timestamp is left
    // out, not written as null.
    EXPECT_EQ(json.keys(),
        (QStringList {
            "alias", "id", "isEnabled", "isOnline", "manufacturer", "messageCount", "name" }));
    ASSERT_TRUE(MIDIDeviceDescriptor::fromJson(json));
    EXPECT_EQ(MIDIDeviceDescriptor::fromJson(json).value(), device);

    // A quarter has an exact binary form, so the round trip can be compared for strict equality.
    device.lastSeenTimestamp = 1700000000.25;
    ASSERT_TRUE(MIDIDeviceDescriptor::fromJson(device.toJson()));
    EXPECT_EQ(MIDIDeviceDescriptor::fromJson(device.toJson()).value(), device);

    // On reading, a null timestamp means the same as a missing one, and unknown keys are ignored.
    QJsonObject nullTime = json;
    nullTime.insert("lastSeenTimestamp", QJsonValue::Null);
    nullTime.insert("unknown", "ignored");
    EXPECT_EQ(MIDIDeviceDescriptor::fromJson(nullTime).value().lastSeenTimestamp, std::nullopt);
    // A whole number is accepted for the timestamp although the field holds a double.
    QJsonObject wholeTime = json;
    wholeTime.insert("lastSeenTimestamp", 60);
    EXPECT_EQ(MIDIDeviceDescriptor::fromJson(wholeTime).value().lastSeenTimestamp, 60.0);

    // Each key written above is required. The timestamp is not among them, because this JSON was
    // made from a device without one.
    for (const QString &key : json.keys()) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_FALSE(MIDIDeviceDescriptor::fromJson(missing)) << key.toStdString();
    }
    // Values are refused, not converted: 1 is no boolean, 1.5 is no count and the text 7 is no
    // number. The timestamp may be absent, but when present it must be a number.
    const std::pair<const char *, QJsonValue> wrongTypes[] = {
        { "isOnline", 1 },
        { "name", 3 },
        { "messageCount", 1.5 },
        { "messageCount", "7" },
        { "lastSeenTimestamp", "now" },
    };
    for (const auto &[key, value] : wrongTypes) {
        QJsonObject wrong = json;
        wrong.insert(key, value);
        EXPECT_FALSE(MIDIDeviceDescriptor::fromJson(wrong)) << key;
    }
}

TEST(RtMidiBackend, StableNamesDropALSAAddressesOnly)
{
    using Api = RtMidiBackend::Api;
    // ALSA ends a port name with its client and port numbers, which can differ from one connection
    // to the next. Only that last part goes, so 20:0 is dropped while the 1 before it stays.
    EXPECT_EQ(RtMidiBackend::stableName("nanoKONTROL2:nanoKONTROL2 MIDI 1 20:0", Api::alsa),
        "nanoKONTROL2:nanoKONTROL2 MIDI 1");
    EXPECT_EQ(RtMidiBackend::stableName("Midi Through:Midi Through Port-0 14:0", Api::alsa),
        "Midi Through:Midi Through Port-0");
    EXPECT_EQ(
        RtMidiBackend::stableName("Launchpad:Launchpad 128:12", Api::alsa), "Launchpad:Launchpad");
    // The same ending under JACK belongs to the name and is kept.
    EXPECT_EQ(RtMidiBackend::stableName("Synth 1:2", Api::jack), "Synth 1:2");
    EXPECT_EQ(
        RtMidiBackend::stableName("system:midi_capture_1", Api::jack), "system:midi_capture_1");
}

// An engine over the simulated service, recording what it reports.
class MIDIEngineTest : public testing::Test {
protected:
    // The raw pointer is taken before the backend moves into the engine, so tests can drive the
    // service while the engine owns it. Both callbacks take the lock because they may run on the
    // engine's opening thread.
    MIDIEngineTest()
    {
        auto backend = std::make_unique<SimulatedMIDIBackend>();
        service = backend.get();
        engine = std::make_unique<MIDIEngine>(
            [this](const MIDIIncomingEvent &event) {
                std::lock_guard guard(lock);
                events.append(event);
            },
            [this](const QList<MIDIDeviceDescriptor> &devices) {
                std::lock_guard guard(lock);
                deviceLists.append(devices);
            },
            std::move(backend));
    }

    // An empty result can also mean that nothing has been reported yet. Where that matters, wait
    // for a report first.
    QList<MIDIDeviceDescriptor> lastDevices()
    {
        std::lock_guard guard(lock);
        return deviceLists.isEmpty() ? QList<MIDIDeviceDescriptor> {} : deviceLists.last();
    }

    // The name serves as the id too, because the engine identifies a device by its name and not by
    // the key of the source.
    static MIDIDeviceDescriptor online(const QString &name, const QString &manufacturer = {})
    {
        return MIDIDeviceDescriptor { name, name, manufacturer, {}, true, true, 0, std::nullopt };
    }

    // The service is opened on a thread of the engine's: waits for its first report.
    void startAndWaitForReport()
    {
        // The count is read before start, so a very quick report is not missed, and a restart
        // waits for a new report instead of accepting an old one.
        const qsizetype before = reportCount();
        engine->start();
        ASSERT_TRUE(waitUntil([&] { return reportCount() > before; }));
    }

    qsizetype reportCount()
    {
        std::lock_guard guard(lock);
        return deviceLists.size();
    }

    // Not owned: it is valid only as long as the engine keeps the backend.
    SimulatedMIDIBackend *service = nullptr;
    std::unique_ptr<MIDIEngine> engine;
    // Guards events and deviceLists, which the callbacks fill.
    std::mutex lock;
    QList<MIDIIncomingEvent> events;
    QList<QList<MIDIDeviceDescriptor>> deviceLists;
};

TEST_F(MIDIEngineTest, ListsAndListensToEverySourceOnStart)
{
    // The three sources cover a plain name, one with spaces to be trimmed, and an empty one. The
    // last is named after its place in the list, MIDI Source 3.
    service->addSource({ "k1", "Faders", "Maker" });
    service->addSource({ "k2", " Keys ", "" });
    service->addSource({ "k3", "", "" });
    EXPECT_TRUE(deviceLists.isEmpty());

    startAndWaitForReport();
    const QList<MIDIDeviceDescriptor> expected { online("Faders", "Maker"), online("Keys"),
        online("MIDI Source 3") };
    EXPECT_EQ(lastDevices(), expected);
    EXPECT_EQ(service->listenedTo(), service->sources());

    // Status 0xB1 is a controller on channel 2. The packet is addressed by source key, but the
    // event must carry the device name.
    const Bytes move { 0xB1, 0x07, 0x64 };
    ASSERT_TRUE(service->inject("k2", move));
    ASSERT_TRUE(service->inject("k3", Bytes { 0xE0, 0x7F, 0x7F }));
    const QList<MIDIIncomingEvent> received {
        { "Keys", "Keys", SourceKind::midiCC, 2, 7, 100 },
        { "MIDI Source 3", "MIDI Source 3", SourceKind::midiPitchBend, 1, 0, 1.0 },
    };
    // Read right after the injection, without waiting: the simulated service delivers before
    // inject returns.
    EXPECT_EQ(events, received);
}

TEST_F(MIDIEngineTest, FollowsSourcesThatComeAndGo)
{
    startAndWaitForReport();
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> {});
    service->addSource({ "k1", "Pads", "" });
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> { online("Pads") });
    // 0x99 is note on for channel 10, and 0x24 and 0x7F are note 36 at velocity 127.
    ASSERT_TRUE(service->inject("k1", Bytes { 0x99, 0x24, 0x7F }));

    // Two sources with one name share one device identity.
    service->addSource({ "k2", "Pads", "" });
    ASSERT_TRUE(service->inject("k2", Bytes { 0x99, 0x26, 0x10 }));
    // The device stays listed while k2 still bears the name, and goes only with the last source
    // that does.
    service->removeSource("k1");
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> { online("Pads") });
    service->removeSource("k2");
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> {});
    EXPECT_TRUE(service->listenedTo().isEmpty());

    const QList<MIDIIncomingEvent> received {
        { "Pads", "Pads", SourceKind::midiNote, 10, 36, 127 },
        { "Pads", "Pads", SourceKind::midiNote, 10, 38, 16 },
    };
    EXPECT_EQ(events, received);
}

TEST_F(MIDIEngineTest, ParsesOnlyTheFirst256BytesOfAPacket)
{
    service->addSource({ "k1", "Long", "" });
    startAndWaitForReport();
    // 86 messages of three bytes make 258 bytes. The first 256 hold 85 whole messages, 255 bytes,
    // and one lone status byte that yields no event. The values count up from 0, so the last one
    // received is 84.
    Bytes packet;
    for (int i = 0; i < 86; ++i)
        packet.insert(packet.end(), { 0xB0, 0x01, quint8(i) });
    ASSERT_EQ(packet.size(), 258u);
    ASSERT_TRUE(service->inject("k1", packet));
    ASSERT_EQ(events.size(), 85);
    EXPECT_EQ(events.last().value, 84);
}

TEST_F(MIDIEngineTest, StopClosesTheServiceAndStartOpensItAgain)
{
    service->addSource({ "k1", "Faders", "" });
    startAndWaitForReport();
    // Starting a running engine again must not produce a second report.
    engine->start();
    EXPECT_EQ(reportCount(), 1);

    engine->stop();
    // Stopping twice is allowed and leaves the service closed.
    engine->stop();
    EXPECT_FALSE(service->isOpen());
    EXPECT_FALSE(service->inject("k1", Bytes { 0xB0, 0x01, 0x02 }));
    // A rescan must not bring the sources back while the engine is stopped, so the last list
    // remains empty.
    engine->rescanSources();
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> {});

    // The source itself stays in the simulated service while it is closed, so a new start finds it
    // again.
    startAndWaitForReport();
    EXPECT_TRUE(service->isOpen());
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> { online("Faders") });
    EXPECT_TRUE(service->inject("k1", Bytes { 0xB0, 0x01, 0x02 }));
    // Only the packet sent after the restart counts; the one refused while stopped is not
    // delivered late.
    EXPECT_EQ(events.size(), 1);
}

TEST_F(MIDIEngineTest, ReportsTheServiceGoingAwayAndComingBack)
{
    QList<bool> serviceChanges;
    // Set before start, so that a call made during the first scan would be recorded.
    engine->setServiceHandler([&](bool reachable) {
        std::lock_guard guard(lock);
        serviceChanges.append(reachable);
    });
    service->addSource({ "k1", "Faders", "" });
    startAndWaitForReport();
    // What the first scan finds is the starting point, not a change.
    EXPECT_TRUE(serviceChanges.isEmpty());

    // The server stops: its sources go with it, and nothing is delivered.
    service->setServiceReachable(false);
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> {});
    EXPECT_FALSE(service->inject("k1", Bytes { 0xB0, 0x01, 0x02 }));
    service->setServiceReachable(true);
    EXPECT_EQ(lastDevices(), QList<MIDIDeviceDescriptor> { online("Faders") });
    EXPECT_TRUE(service->inject("k1", Bytes { 0xB0, 0x01, 0x02 }));
    // One call for each change of state, in order. The single event counted below comes from the
    // packet sent after the return.
    EXPECT_EQ(serviceChanges, (QList<bool> { false, true }));
    EXPECT_EQ(events.size(), 1);
}

// Stands for a system without a MIDI service. It drops both handlers, so it can never call the
// engine back.
class UnavailableMIDIBackend : public SimulatedMIDIBackend {
public:
    bool open(PacketHandler, ChangeHandler) override { return false; }
};

TEST(MIDIEngine, WithoutAServiceStartsQuietly)
{
    int reports = 0;
    MIDIEngine engine([](const MIDIIncomingEvent &) {},
        [&](const QList<MIDIDeviceDescriptor> &) { ++reports; },
        std::make_unique<UnavailableMIDIBackend>());
    // A failed open produces no device list, not even an empty one, and stop can still be called
    // after it.
    engine.start();
    engine.stop();
    EXPECT_EQ(reports, 0);
}

// A service whose open hangs until released, as JACK's does when its server is stuck.
class HangingMIDIBackend : public SimulatedMIDIBackend {
public:
    // The flag is shared because the test reads it after this object is gone.
    explicit HangingMIDIBackend(std::shared_ptr<std::atomic<bool>> destroyed = {})
        : m_destroyed(std::move(destroyed))
    {
    }

    ~HangingMIDIBackend() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    // Announces that it was entered, then waits for release before running the real simulated
    // open. The wait tests m_released, so a release that comes first is not lost. The inner block
    // frees the gate before the base class is called.
    bool open(PacketHandler onPacket, ChangeHandler onSourcesChanged) override
    {
        {
            std::unique_lock guard(m_gate);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return m_released; });
        }
        const bool opened
            = SimulatedMIDIBackend::open(std::move(onPacket), std::move(onSourcesChanged));
        m_opened = true;
        return opened;
    }

    // Stays true after the service closes, which separates a service closed again from one that
    // has not opened yet.
    bool hasOpened() const { return m_opened; }

    // The wait is bounded, so an engine that never opens the service fails the test instead of
    // hanging it.
    bool waitUntilOpening()
    {
        std::unique_lock guard(m_gate);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return m_entered; });
    }

    // The flag is never reset, so any later open passes straight through.
    void release()
    {
        std::lock_guard guard(m_gate);
        m_released = true;
        m_changed.notify_all();
    }

private:
    const std::shared_ptr<std::atomic<bool>> m_destroyed;
    std::atomic<bool> m_opened = false;
    // Guards m_entered and m_released. m_opened is atomic because it is read without this lock.
    std::mutex m_gate;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

TEST(MIDIEngine, AHangingServiceBlocksNeitherStartNorStop)
{
    const auto destroyed = std::make_shared<std::atomic<bool>>(false);
    auto owned = std::make_unique<HangingMIDIBackend>(destroyed);
    HangingMIDIBackend *service = owned.get();
    // With a source present, an open that was wrongly followed up would have something to report.
    service->addSource({ "k1", "Faders", "" });
    std::atomic<int> callbacks = 0;
    auto engine = std::make_unique<MIDIEngine>([&](const MIDIIncomingEvent &) { ++callbacks; },
        [&](const QList<MIDIDeviceDescriptor> &) { ++callbacks; }, std::move(owned));

    engine->start();
    // Without this wait, stop could run before the open began, and the hanging case would not be
    // tested.
    ASSERT_TRUE(service->waitUntilOpening());
    engine->stop();
    // Starting and stopping again while the first open still hangs must return as well.
    engine->start();
    engine->stop();

    // Destroying the engine leaves the opening thread holding the service until the open ends.
    engine.reset();
    EXPECT_FALSE(*destroyed);
    // The service pointer is still valid here because the opening thread holds the backend. After
    // the release it may be destroyed at any moment, so only the shared flag is used from then on.
    service->release();
    EXPECT_TRUE(waitUntil([&] { return destroyed->load(); }));
    // The engine is gone by the time the open succeeds, so neither callback may run.
    EXPECT_EQ(callbacks, 0);
}

TEST(MIDIEngine, AnOpenEndingAfterStopIsClosedAndReportsNothing)
{
    auto owned = std::make_unique<HangingMIDIBackend>();
    HangingMIDIBackend *service = owned.get();
    service->addSource({ "k1", "Faders", "" });
    std::atomic<int> callbacks = 0;
    MIDIEngine engine([&](const MIDIIncomingEvent &) { ++callbacks; },
        [&](const QList<MIDIDeviceDescriptor> &) { ++callbacks; }, std::move(owned));

    engine.start();
    ASSERT_TRUE(service->waitUntilOpening());
    // The engine stays alive in this test, so the late open meets a stopped engine, not a
    // destroyed one.
    engine.stop();
    service->release();
    // The open ran and was closed again by its own thread.
    ASSERT_TRUE(waitUntil([&] { return service->hasOpened() && !service->isOpen(); }));
    // The backend still belongs to the living engine, so it can be asked directly. A closed
    // service refuses the packet, and neither an event nor a device list has been reported.
    EXPECT_FALSE(service->inject("k1", Bytes { 0xB0, 0x01, 0x02 }));
    EXPECT_EQ(callbacks, 0);
}

} // namespace
