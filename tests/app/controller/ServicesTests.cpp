/*
 * Runs a whole controller with its servers and checks what leaves on UDP, what the views are told
 * and when live values enter the document. Input comes either as a real datagram to the routing
 * port or by a direct call that skips the socket, which keeps the timing tests exact. Either way
 * it passes through the routes of the loaded document to a local sink. Rate limits and the copy
 * into the document work with delays, so those tests wait on the event loop, and they bound times
 * loosely enough for slow machines.
 */
#include "ControllerTestSupport.h"

#include <QElapsedTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {
// A controller with its servers on private ports, routing to a local sink.
struct ServicesFixture : testing::Test {
    ConnectionController controller { servicesOnPrivatePorts() };
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());

    // Keeps the input port the controller already has. The document decides where the routing
    // server listens, so another port in it would make the server rebind in the middle of a test.
    void load(QList<ConnectionRoute> routes)
    {
        ConnectionDocument document = documentWith({ target }, std::move(routes));
        document.oscInputPort = controller.document().oscInputPort;
        controller.setDocument(document);
    }
};

// Binding succeeds only while no other socket holds the port; the probe lets go of it on return.
bool portIsFree(quint16 port)
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, port);
}
} // namespace

TEST_F(ServicesFixture, StartsEveryServerOnTheAskedPorts)
{
    EXPECT_TRUE(controller.hasRoutingOSCServer());
    EXPECT_NE(controller.routingPort(), 0);
    EXPECT_TRUE(controller.hasControlOSCServer());
    EXPECT_NE(controller.controlOSCPort(), 0);
    EXPECT_TRUE(controller.hasHTTPServer());
    EXPECT_NE(controller.httpPort(), 0);
    // This fixture does not fix the interface language, so either wording is accepted.
    EXPECT_TRUE(controller.statusMessage().startsWith(QStringLiteral("Routage OSC actif sur UDP :"))
        || controller.statusMessage().startsWith(QStringLiteral("OSC routing active on UDP :")));
}

TEST_F(ServicesFixture, RoutesDatagramsArrivingOnTheRoutingPort)
{
    // The input range 0 to 1 is mapped onto 0 to 10, so 0.5 leaves as 5.0.
    load({ makeRoute(oscSource("/in"),
        { oscDestination(target, "/out", OutputValueType::float_, 0, 1, 0, 10) }) });
    // Sent through a real socket, so the receiving server is tested along with the route.
    OSCFastSender::shared().send(
        oscMessage("/in", { OSCCodec::Value(0.5f) }), "127.0.0.1", controller.routingPort());
    ASSERT_TRUE(sink.waitForCount(1));
    EXPECT_EQ(sink.messages().first().arguments, QList<OSCCodec::Value> { OSCCodec::Value(5.0f) });
}

// The routes one message runs tell the live views once, with every route's value already set.
TEST_F(ServicesFixture, RoutesRunTogetherGiveOneLiveNotice)
{
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/a") }),
        makeRoute(oscSource("/in"), { oscDestination(target, "/b") }),
        makeRoute(oscSource("/in"), { oscDestination(target, "/c") }) });
    int notices = 0;
    QList<std::optional<double>> seen;
    // Declared after the locals the lambda uses, so it is destroyed before them and ends the
    // connection; the controller lives longer than this body.
    const QObject context;
    QObject::connect(&controller, &ConnectionController::liveStateChanged, &context, [&] {
        ++notices;
        seen.clear();
        // Reads the live objects, because the document gets its values only later. Had the notice
        // come after the first route, the other two entries would be empty.
        for (const ConnectionRoute &route : controller.document().routes)
            seen.append(controller.telemetry(route)->lastOutputValue());
    });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5f) }), false);
    // Checked with no event loop turn in between: the notice comes within the call.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(seen, (QList<std::optional<double>> { 0.5, 0.5, 0.5 }));
    ASSERT_TRUE(sink.waitForCount(3));
}

TEST_F(ServicesFixture, AnOccupiedRoutingPortFallsBackWithoutRebindingOnLaterEdits)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    ConnectionDocument document = controller.document();
    // The document now asks for a port that the holder keeps, so the server has to settle on
    // another one.
    document.oscInputPort = holder.localPort();
    controller.setDocument(document);
    const quint16 fallback = controller.routingPort();
    EXPECT_NE(fallback, holder.localPort());
    EXPECT_NE(fallback, 0);
    // The document keeps the port that was asked for, not the one in use. Comparing the two at
    // each edit would look like a change every time.
    EXPECT_EQ(controller.document().oscInputPort, holder.localPort());
    // A change that has nothing to do with ports: the fallback must survive it, or senders would
    // lose the port they were given.
    document.name = QStringLiteral("Renamed");
    controller.setDocument(document);
    EXPECT_EQ(controller.routingPort(), fallback);
}

TEST_F(ServicesFixture, AnOccupiedControlPortReportsZero)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    controller.startControlOSCServer(holder.localPort());
    EXPECT_FALSE(controller.hasControlOSCServer());
    EXPECT_EQ(controller.controlOSCPort(), 0);
}

TEST_F(ServicesFixture, BurstIsCappedAndEndsOnItsLastValue)
{
    ConnectionRoute route = makeRoute(oscSource("/in"), { oscDestination(target, "/out") });
    // Ten sends a second means at least 100 ms between two sends.
    route.sendRateHz = SendFrequencyHz::hz10;
    load({ route });
    QElapsedTimer burst;
    burst.start();
    // Twenty values from 0.05 to 1.0, fed without a pause between them.
    for (int step = 1; step <= 20; ++step)
        controller.handleIncomingOSCMessage(
            oscMessage("/in", { OSCCodec::Value(step / 20.0f) }), false);
    const qint64 burstMs = burst.elapsed();
    // The first value goes out at once; the last arrives one interval later. A slow machine
    // (or a sanitizer) may stretch the burst over more intervals: one more send per 100 ms.
    ASSERT_TRUE(sink.waitForCount(2));
    const auto messages = sink.settle(300);
    ASSERT_GE(messages.size(), 2);
    // A burst of 250 ms, for example, allows 2 + 250 / 100 = 4 messages.
    ASSERT_LE(messages.size(), 2 + burstMs / 100) << "burst took " << burstMs << " ms";
    EXPECT_EQ(messages.first().arguments.first(), OSCCodec::Value(0.05f));
    // The values in between may be dropped, but the last one must arrive, or the receiver would
    // stay at an outdated level.
    EXPECT_EQ(messages.last().arguments.first(), OSCCodec::Value(1.0f));
    ASSERT_FALSE(controller.exchanges().isEmpty());
    // The log too ends on the value that was sent last.
    EXPECT_EQ(controller.exchanges().last().valueSummary, QStringLiteral("1"));
}

TEST_F(ServicesFixture, DeferredSendCountsAgainstTheCap)
{
    ConnectionRoute route = makeRoute(oscSource("/in"), { oscDestination(target, "/out") });
    route.sendRateHz = SendFrequencyHz::hz10;
    load({ route });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.1f) }), false);
    // 0.1 has just gone out, so 0.2 is held until the interval is over.
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.2f) }), false);
    ASSERT_TRUE(sink.waitForCount(2));
    // Right after the deferred send, another value must wait its full interval again.
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.3f) }), false);
    // If only direct sends started the interval, the 100 ms since 0.1 would be over by now and 0.3
    // would leave at once as a third message.
    EXPECT_EQ(sink.messages().size(), 2);
    ASSERT_TRUE(sink.waitForCount(3));
    EXPECT_EQ(sink.messages().last().arguments.first(), OSCCodec::Value(0.3f));
}

TEST_F(ServicesFixture, DeferredValueOfADisabledRouteIsDropped)
{
    // A one-second interval, so that even a slow machine disables the route while the second
    // value is still held.
    ConnectionRoute route = makeRoute(oscSource("/in"), { oscDestination(target, "/out") });
    route.sendRateHz = SendFrequencyHz::hz1;
    load({ route });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.1f) }), false);
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.2f) }), false);
    ConnectionDocument document = controller.document();
    // The held 0.2 belongs to this route, so disabling it must also cancel what is still waiting.
    document.routes[0].isEnabled = false;
    controller.setDocument(document);
    // 1300 ms is longer than the interval of 1000 ms, so a value that was still held would have
    // arrived by then. The one message is 0.1.
    EXPECT_EQ(sink.settle(1300).size(), 1);
}

TEST_F(ServicesFixture, LiveValuesReachTheDocumentAfterTheBurstPauses)
{
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/out") }) });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5f) }), false);
    // With the servers running, the value is at first only in the live object, and the copy into
    // the document is pending.
    EXPECT_FALSE(controller.document().routes.first().lastInputValue);
    EXPECT_TRUE(controller.hasPendingTelemetryFlush());
    ASSERT_TRUE(
        waitUntil([&] { return controller.document().routes.first().lastInputValue.has_value(); }));
    EXPECT_EQ(controller.document().routes.first().lastInputValue, 0.5);
}

TEST_F(ServicesFixture, EachEventPutsTheCopyIntoTheDocumentOffAgain)
{
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/out") }),
        makeRoute(oscSource("/idle"), { oscDestination(target, "/idle") }) });
    QElapsedTimer clock;
    clock.start();
    qint64 flushedAt = -1;
    QObject::connect(&controller, &ConnectionController::liveValuesFlushed,
        [&] { flushedAt = clock.elapsed(); });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.25f) }), false);
    // 300 ms is less than the pause of 450 ms, so the second event arrives while the first copy is
    // still waiting.
    runEventLoopFor(300);
    // Read before the second event, so the measured gap can come out slightly too long but not too
    // short.
    const qint64 lastEvent = clock.elapsed();
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.75f) }), false);
    ASSERT_TRUE(waitUntil([&] { return flushedAt >= 0; }));
    // If the second event did not restart the wait, the copy would come about 450 ms after the
    // first one, only some 150 ms after this event.
    EXPECT_GE(flushedAt - lastEvent, 450) << "copied before the stream paused for 450 ms";
    EXPECT_EQ(controller.document().routes.first().lastInputValue, 0.75);
    // A route that received nothing stays without a value after the copy.
    EXPECT_FALSE(controller.document().routes.at(1).lastInputValue);
}

TEST_F(ServicesFixture, StoppingFreesEveryPort)
{
    // The ports are noted first, since they are needed once the servers are gone.
    const quint16 routing = controller.routingPort();
    const quint16 control = controller.controlOSCPort();
    controller.stopAllServices();
    EXPECT_FALSE(controller.hasRoutingOSCServer());
    EXPECT_FALSE(controller.hasHTTPServer());
    EXPECT_TRUE(portIsFree(routing));
    EXPECT_TRUE(portIsFree(control));
}

// Routing looks routes and targets up through an index of the active document: every kind of
// change must reach it before the next event.
TEST_F(ServicesFixture, RoutingFollowsEveryChangeOfTheShowAtOnce)
{
    // A second sink tells whether a message went to the old port of the target or to the new one.
    OSCSink moved;
    load({ makeRoute(oscSource("/a"), { oscDestination(target, "/out") }) });
    auto play = [&](const char *address) {
        controller.handleIncomingOSCMessage(oscMessage(address, { OSCCodec::Value(0.5f) }), false);
    };
    // Each call sets one whole changed document, so a single undo later takes back exactly one of
    // these edits.
    auto edit = [&](const std::function<void(ConnectionDocument &)> &change) {
        ConnectionDocument document = controller.document();
        change(document);
        controller.setDocument(document);
    };

    // The route stays and only its source changes: /a must fall silent and /b must be heard.
    edit([](ConnectionDocument &document) { document.routes[0].source = oscSource("/b"); });
    play("/a");
    play("/b");
    ASSERT_TRUE(sink.waitForCount(1));
    // The route itself is untouched. Its destination has to follow the target to the new port.
    edit([&](ConnectionDocument &document) { document.targets[0].port = moved.port(); });
    play("/b");
    ASSERT_TRUE(moved.waitForCount(1));
    edit([&](ConnectionDocument &document) {
        ConnectionRoute solo = makeRoute(ccSource(1, 7), { oscDestination(target, "/solo") });
        // A solo route silences the others, even across protocols: this one listens to MIDI, and
        // /b is OSC.
        solo.isSolo = true;
        document.routes.append(solo);
    });
    play("/b");
    controller.handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 7, 64));
    ASSERT_TRUE(moved.waitForCount(2));
    // Had /b passed in spite of the solo, the second message here would be /out.
    EXPECT_EQ(moved.messages().at(1).address, QStringLiteral("/solo"));
    // Removes the solo route again, so /b is heard once more.
    ASSERT_TRUE(controller.undo());
    play("/b");
    ASSERT_TRUE(moved.waitForCount(3));
    EXPECT_EQ(moved.messages().at(2).address, QStringLiteral("/out"));
    edit([](ConnectionDocument &document) {
        ConnectionSnapshot first;
        first.name = QStringLiteral("First");
        ConnectionSnapshot triggered;
        triggered.name = QStringLiteral("Go");
        triggered.oscTriggerAddress = QStringLiteral("/Go");
        document.snapshots = { first, triggered };
    });
    // No snapshot was chosen, so the first one counts as active; this makes the switch below
    // visible.
    ASSERT_EQ(controller.document().activeSnapshot()->name, QStringLiteral("First"));
    // The trigger is /Go and the message /GO, so the lookup has to ignore case.
    play("/GO");
    EXPECT_EQ(controller.document().activeSnapshot()->name, QStringLiteral("Go"));
    // The final totals catch what the waits above would miss: one message before the port moved
    // and three after it, with none from /a, the silenced /b or the trigger.
    EXPECT_EQ(sink.settle().size(), 1);
    EXPECT_EQ(moved.settle().size(), 3);
}
