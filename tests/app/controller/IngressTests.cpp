/*
 * Drives a controller's entry points for OSC messages and MIDI events directly and checks what
 * comes out: packets at a local sink, lines in the exchange log, the learn state and the device
 * list. A test usually loads a document whose routes point at the sink, feeds input, then reads
 * the results. The flag passed with an OSC message tells the control port (true) from the routing
 * port (false), and only the latter is routed, logged or learned here. MIDI events also maintain
 * the device list, whose enabled flag decides whether an event is taken at all.
 */
#include "ControllerTestSupport.h"
#include "model/AppLanguage.h"
#include "model/Localization.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
struct IngressFixture : EnglishInterface, testing::Test {

    ConnectionController controller { false, false };
    // The sink must be declared before the target, because members are initialised in declaration
    // order and the target needs its port.
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());

    void load(QList<ConnectionRoute> routes)
    {
        controller.setDocument(documentWith({ target }, std::move(routes)));
    }
    // Reads the first argument of every message as a number, with -1 for a message without
    // arguments. The sink keeps what it received, so a second call in one test returns the earlier
    // values again: {1, 2} becomes {1, 2, 4}, not {4}.
    QList<double> sentValues()
    {
        QList<double> values;
        for (const OSCCodec::Message &message : sink.settle())
            values.append(
                message.arguments.isEmpty() ? -1 : *message.arguments.first().doubleValue());
        return values;
    }
};

// Input and output ranges are both 0 to 127, so the value sent equals the value received and the
// tests can compare it directly.
ConnectionDestination unitDestination(const OSCTarget &target)
{
    return oscDestination(target, "/out", OutputValueType::float_, 0, 127, 0, 127);
}
} // namespace

TEST_F(IngressFixture, OSCArgumentIndexFallsBackToTheFirstValue)
{
    load({ makeRoute(oscSource("/in", 2), { unitDestination(target) }) });
    // The route reads argument index 2. When the message is shorter, the first argument is used,
    // so a lone 0.25 is sent as 0.25. A missing or non-numeric value counts as 1.0, and text is
    // read as a number after trimming, so " 12 " gives 12.
    const struct {
        const char *name;
        QList<OSCCodec::Value> arguments;
        double expected;
    } cases[] = {
        { "single float", { OSCCodec::Value(0.25f) }, 0.25 },
        { "no argument", {}, 1.0 },
        { "non-numeric text", { OSCCodec::Value("abc") }, 1.0 },
        { "third argument",
            { OSCCodec::Value(1.0f), OSCCodec::Value(2.0f), OSCCodec::Value(qint32 { 7 }) }, 7 },
        { "numeric text", { OSCCodec::Value(" 12 ") }, 12 },
    };
    for (const auto &c : cases) {
        // Each case gets its own sink, so that the first message found there can't be left over
        // from the case before.
        OSCSink caseSink;
        const OSCTarget caseTarget = localTarget(caseSink.port());
        controller.setDocument(documentWith(
            { caseTarget }, { makeRoute(oscSource("/in", 2), { unitDestination(caseTarget) }) }));
        // The spaces around the address are deliberate: it must still match the route's "/in".
        controller.handleIncomingOSCMessage(oscMessage(" /in ", c.arguments), false);
        ASSERT_TRUE(caseSink.waitForCount(1)) << c.name;
        EXPECT_DOUBLE_EQ(*caseSink.messages().first().arguments.first().doubleValue(), c.expected)
            << c.name;
    }
}

TEST_F(IngressFixture, NonFiniteArgumentRunsNoRoute)
{
    // The second route asks for index 1, which these one-argument messages lack, so its fallback
    // to the first value meets the same non-finite number. Both ways of picking the value have to
    // refuse it.
    load({ makeRoute(oscSource("/in"), { unitDestination(target) }),
        makeRoute(oscSource("/in", 1), { unitDestination(target) }) });
    // "1e999" is valid decimal text but exceeds the range of a double, so it must be refused like
    // a literal infinity.
    for (const auto &value : { OSCCodec::Value(std::numeric_limits<float>::infinity()),
             OSCCodec::Value("nan"), OSCCodec::Value("1e999") })
        controller.handleIncomingOSCMessage(oscMessage("/in", { value }), false);
    EXPECT_TRUE(sink.settle().isEmpty());
    // The message is still remembered as the last one received, although it ran no route.
    EXPECT_EQ(controller.lastOSCMessage().has_value(), true);
}

TEST_F(IngressFixture, EquivalentPathDrivesAMIDIRoute)
{
    // The route listens to controller 7 on channel 1, whose OSC form is "/midi/cc7/1": number
    // first, then channel. An OSC message to that path runs it without any MIDI event.
    load({ makeRoute(ccSource(1, 7), { unitDestination(target) }) });
    controller.handleIncomingOSCMessage(
        oscMessage("/midi/cc7/1", { OSCCodec::Value(qint32 { 64 }) }), false);
    EXPECT_EQ(sentValues(), QList<double> { 64 });
}

TEST_F(IngressFixture, AddressMatchingIsExact)
{
    load({ makeRoute(oscSource("/In"), { unitDestination(target) }) });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(1.0f) }), false);
    EXPECT_TRUE(sentValues().isEmpty());
}

TEST_F(IngressFixture, SoloRoutesSilenceTheOthers)
{
    ConnectionRoute solo = makeRoute(oscSource("/in"), { oscDestination(target, "/solo") });
    solo.isSolo = true;
    // Both routes match "/in", so without the solo flag two messages would arrive.
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/plain") }), solo });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5f) }), false);
    const auto messages = sink.settle();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().address, QStringLiteral("/solo"));
}

TEST_F(IngressFixture, PausedRoutingRoutesAndLogsNothingButLearnStillWorks)
{
    ConnectionDocument document
        = documentWith({ target }, { makeRoute(oscSource("/in"), { unitDestination(target) }) });
    // Despite its name, this switch also stops MIDI events from being routed and logged.
    document.oscInputEnabled = false;
    controller.setDocument(document);
    controller.setLearning(true);
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5f) }), false);
    controller.handleIncomingOSCMessage(oscMessage("/nothing", {}), false);
    // This capture replaces the one made by the bare "/nothing" message, so the learned source is
    // the MIDI control. The device's message count rises too, even while routing is paused.
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 9, 100));
    EXPECT_TRUE(sink.settle().isEmpty());
    EXPECT_TRUE(controller.exchanges().isEmpty());
    ASSERT_TRUE(controller.lastLearnedSource());
    EXPECT_EQ(controller.lastLearnedSource()->kind, SourceKind::midiCC);
    EXPECT_EQ(controller.midiDevices().first().messageCount, 1);
}

TEST_F(IngressFixture, UnassignedOSCIsLoggedOnlyFromTheRoutingPort)
{
    // The same message is sent through both ports, so the flag alone explains why only the second
    // one is logged.
    controller.handleIncomingOSCMessage(
        oscMessage("/free", { OSCCodec::Value(qint32 { 5 }), OSCCodec::Value(0.5f) }), true);
    EXPECT_TRUE(controller.exchanges().isEmpty());
    controller.handleIncomingOSCMessage(
        oscMessage("/free", { OSCCodec::Value(qint32 { 5 }), OSCCodec::Value(0.5f) }), false);
    ASSERT_EQ(controller.exchanges().size(), 1);
    const ConnectionExchange &line = controller.exchanges().first();
    // Integers are written plainly and floats with three decimals, joined by a space.
    EXPECT_EQ(line.valueSummary, QStringLiteral("5 0.500"));
    EXPECT_EQ(line.targetSummary, QStringLiteral("(unassigned)"));
    EXPECT_EQ(line.sourceLabel, QStringLiteral("OSC :8020"));
    EXPECT_EQ(controller.lastOSCMessage(), QStringLiteral("/free 5 0.500"));
    // A paused monitor adds no further lines; the one already logged stays.
    controller.setMonitorPaused(true);
    controller.handleIncomingOSCMessage(oscMessage("/other", {}), false);
    EXPECT_EQ(controller.exchanges().size(), 1);
}

TEST_F(IngressFixture, OSCLearnWithATargetAssignsTheSourceAndRoutesAtOnce)
{
    ConnectionRoute route = makeRoute(oscSource("/old"), { unitDestination(target) });
    load({ route });
    controller.setLearning(true);
    controller.setLearnTargetRouteID(route.id);
    // These two values would be a capture on the routing port. They must not serve as a starting
    // point either: otherwise the 0.2 sent later on the routing port would count as a move away
    // from 0.5.
    controller.handleIncomingOSCMessage(oscMessage("/new", { OSCCodec::Value(0.2f) }), true);
    controller.handleIncomingOSCMessage(oscMessage("/new", { OSCCodec::Value(0.5f) }), true);
    EXPECT_TRUE(controller.isLearning()) << "the control port is never captured";
    // An address's first value is where it starts from: the move to 0.5 is the capture.
    controller.handleIncomingOSCMessage(oscMessage("/new", { OSCCodec::Value(0.2f) }), false);
    EXPECT_TRUE(controller.isLearning());
    controller.handleIncomingOSCMessage(oscMessage("/new", { OSCCodec::Value(0.5f) }), false);
    EXPECT_FALSE(controller.isLearning());
    EXPECT_FALSE(controller.learnTargetRouteID());
    EXPECT_EQ(controller.document().routes.first().source.oscAddress, QStringLiteral("/new"));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Learned OSC source: /new"));
    // The message that makes the capture is also routed through the newly assigned source. The 0.2
    // before it found the route still on "/old" and was not sent.
    EXPECT_EQ(sentValues(), QList<double> { 0.5 });
    // Assigning the learned source is one undo step, which brings back the old address.
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.document().routes.first().source.oscAddress, QStringLiteral("/old"));
}

TEST_F(IngressFixture, OSCLearnWithoutATargetOnlyCaptures)
{
    controller.setLearning(true);
    // A message without arguments has no value that could move, so it captures at once. With no
    // route to assign, the session stays open.
    controller.handleIncomingOSCMessage(oscMessage("/captured", {}), false);
    EXPECT_TRUE(controller.isLearning());
    ASSERT_TRUE(controller.lastLearnedSource());
    EXPECT_EQ(controller.lastLearnedSource()->oscAddress, QStringLiteral("/captured"));
    EXPECT_EQ(controller.statusMessage(),
        QStringLiteral("Captured: /captured — click an OSCQuery parameter to bind"));
}

TEST_F(IngressFixture, MIDIDeviceListCountsAndDisabledDevicesAreIgnored)
{
    ConnectionDocument document
        = documentWith({ target }, { makeRoute(ccSource(1, 7), { unitDestination(target) }) });
    // Aliases are stored in the document under the device's name and replace it both in the device
    // list and in the log's source label.
    document.deviceAliases.insert(QStringLiteral("nanoKONTROL2"), QStringLiteral("Faders"));
    controller.setDocument(document);
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 10));
    ASSERT_EQ(controller.midiDevices().size(), 1);
    MIDIDeviceDescriptor device = controller.midiDevices().first();
    EXPECT_EQ(device.alias, QStringLiteral("Faders"));
    EXPECT_EQ(device.messageCount, 1);
    EXPECT_TRUE(device.isOnline);
    EXPECT_EQ(sentValues(), QList<double> { 10 });
    ASSERT_EQ(controller.exchanges().size(), 1);
    EXPECT_EQ(controller.exchanges().first().sourceLabel, QStringLiteral("Faders Ch 1"));

    device.isEnabled = false;
    // Giving back the edited copy disables the device. Its next event is dropped before anything
    // else happens: no count, no capture, no log line and no packet, even though learning is on.
    controller.setMIDIDevices({ device });
    controller.setLearning(true);
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 20));
    EXPECT_EQ(controller.midiDevices().first().messageCount, 1);
    EXPECT_FALSE(controller.lastLearnedSource());
    EXPECT_EQ(controller.exchanges().size(), 1);
    EXPECT_EQ(sentValues(), QList<double> { 10 });
}

TEST_F(IngressFixture, SoftTakeoverSkipsJumpsBeyondTheThreshold)
{
    // The threshold is 6 % of the input range, but 2 for the unit range. For 0 to 127 it is 7.62,
    // so from 10 a step of 7 to 17 passes and a step of 8 to 18 is skipped.
    const struct {
        const char *name;
        double inMax;
        double previous;
        double value;
        bool passes;
    } cases[] = {
        { "7.62 allows 17 from 10", 127, 10, 17, true },
        { "7.62 skips 18 from 10", 127, 10, 18, false },
        { "unit range: threshold 2", 1, 0, 1, true },
        { "unit range: 3 away is skipped", 1, 0, 3, false },
    };
    for (const auto &c : cases) {
        // A new controller per case starts the packet count and the log at zero, which the exact
        // counts below depend on.
        ConnectionController fresh(false, false);
        ConnectionRoute route = makeRoute(ccSource(1, 7),
            { oscDestination(target, "/out", OutputValueType::float_, 0, c.inMax, 0, 1) });
        route.softTakeover = true;
        // The previous value is planted in the route, so that a single event is enough to test the
        // jump.
        route.lastInputValue = c.previous;
        fresh.setDocument(documentWith({ target }, { route }));
        fresh.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, c.value));
        EXPECT_EQ(fresh.routedPacketCount(), c.passes ? 1 : 0) << c.name;
        // A skipped event counts as unassigned and is logged.
        ASSERT_EQ(fresh.exchanges().size(), 1) << c.name;
        EXPECT_EQ(
            fresh.exchanges().first().targetSummary == QStringLiteral("(unassigned)"), !c.passes)
            << c.name;
    }
}

TEST_F(IngressFixture, MIDILearnSetsTheSourceAndTheInputRangeOfTheKind)
{
    // The destination starts with an input range of 0 to 1. Learning a CC has to widen it to 127,
    // while pitch bend keeps 1.
    const struct {
        SourceKind kind;
        double expectedInMax;
    } cases[] = { { SourceKind::midiCC, 127 }, { SourceKind::midiPitchBend, 1 } };
    for (const auto &c : cases) {
        ConnectionRoute route = makeRoute(
            oscSource("/x"), { oscDestination(target, "/out", OutputValueType::float_, 0, 1) });
        load({ route });
        controller.setLearning(true);
        controller.setLearnTargetRouteID(route.id);
        // MIDI captures on its first event, unlike an OSC fader, which has to move from a first
        // value.
        controller.handleMIDIEvent(midiEvent(c.kind, 3, 12, 0.5));
        const ConnectionRoute learned = controller.document().routes.first();
        EXPECT_EQ(learned.source.kind, c.kind);
        EXPECT_EQ(learned.source.midiChannel, 3);
        EXPECT_EQ(learned.source.deviceID, QStringLiteral("nanoKONTROL2"));
        // The old "/x" is overwritten with the path derived from the learned control, so address
        // and source stay in agreement.
        EXPECT_EQ(learned.source.oscAddress, learned.source.oscEquivalentPath());
        EXPECT_EQ(learned.destinations.first().inMin, 0);
        EXPECT_EQ(learned.destinations.first().inMax, c.expectedInMax);
        EXPECT_FALSE(controller.isLearning());
        EXPECT_TRUE(controller.statusMessage().startsWith(QStringLiteral("Learned MIDI source: ")));
    }
}

TEST_F(IngressFixture, MIDILearnWithoutATargetNamesTheDevice)
{
    controller.setLearning(true);
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 64));
    // Without an aimed route a capture doesn't end the session; the user still has to choose an
    // output.
    EXPECT_TRUE(controller.isLearning());
    EXPECT_EQ(controller.lastLearnedDeviceName(), QStringLiteral("nanoKONTROL2"));
    EXPECT_EQ(controller.lastLearnedValue(), 64);
    EXPECT_EQ(controller.statusMessage(),
        QStringLiteral(
            "Captured: CC 7 · Ch 1 (nanoKONTROL2) — choose one or more OSCQuery outputs"));
}

TEST_F(IngressFixture, RescansMergeDevicesAndMarkMissingOnesOffline)
{
    ConnectionDocument document = documentWith({}, {});
    document.deviceAliases.insert(QStringLiteral("Keys"), QStringLiteral("Piano"));
    controller.setDocument(document);
    const MIDIDeviceDescriptor keys { "Keys", "Keys", "", "", true, true, 0, std::nullopt };
    const MIDIDeviceDescriptor pads { "Pads", "Pads", "Acme", "", true, true, 0, std::nullopt };
    controller.mergeDetectedMIDIDevices({ keys, pads });
    ASSERT_EQ(controller.midiDevices().size(), 2);
    EXPECT_EQ(controller.midiDevices().first().alias, QStringLiteral("Piano"));

    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 1, 1, QStringLiteral("Pads")));
    // A rescan without "Pads" must not remove it. The entry keeps its place, count and
    // manufacturer and is only marked offline.
    controller.mergeDetectedMIDIDevices({ keys });
    ASSERT_EQ(controller.midiDevices().size(), 2);
    const MIDIDeviceDescriptor gone = controller.midiDevices().at(1);
    EXPECT_FALSE(gone.isOnline);
    EXPECT_EQ(gone.messageCount, 1);
    EXPECT_EQ(gone.manufacturer, QStringLiteral("Acme"));

    // An event proves that the device is there, so it goes back online without waiting for a
    // rescan, and counting goes on from 1 to 2.
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 1, 1, QStringLiteral("Pads")));
    EXPECT_TRUE(controller.midiDevices().at(1).isOnline);
    EXPECT_EQ(controller.midiDevices().at(1).messageCount, 2);
}

TEST_F(IngressFixture, DisablingOneOfTwoDevicesDropsOnlyItsEvents)
{
    load({ makeRoute(ccSource(1, 7), { unitDestination(target) }) });
    // Emptied here so that the check on the undo stack below concerns only the switching of the
    // device.
    controller.clearUndoHistory();
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 1, QStringLiteral("Korg A")));
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 2, QStringLiteral("Korg B")));
    // The list holds the devices in the order of their first event, so index 0 is "Korg A" and
    // index 1 is "Korg B".
    ASSERT_EQ(sentValues(), (QList<double> { 1, 2 }));
    const ConnectionDocument before = controller.document();
    int changes = 0;
    QObject::connect(&controller, &ConnectionController::midiDevicesChanged, [&] { ++changes; });

    controller.setMIDIDeviceEnabled(QStringLiteral("Korg A"), false);

    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(controller.midiDevices().at(0).isEnabled);
    EXPECT_TRUE(controller.midiDevices().at(1).isEnabled);
    // The enabled state lives outside the document, so switching a device neither changes the
    // document nor adds an undo step.
    EXPECT_EQ(controller.document(), before);
    EXPECT_TRUE(controller.undoStack().isEmpty());
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 3, QStringLiteral("Korg A")));
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 4, QStringLiteral("Korg B")));
    EXPECT_EQ(sentValues(), (QList<double> { 1, 2, 4 }));
}
