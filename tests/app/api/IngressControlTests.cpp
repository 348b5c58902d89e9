// What incoming OSC and routed actions do to the controller: built-in commands and preset
// triggers come first on both ports, recall and switch actions take effect after the pass, and
// a message a route addresses to the system itself takes effect exactly once.
#include "ShowFixture.h"

namespace {
// Adds routes to the ready-made show. Both helpers edit a copy of the document and hand it back
// through setDocument, since changing the copy alone has no effect on the controller.
struct IngressFixture : ShowFixture, testing::Test {
    // Route 3 listens to `address` and carries one action destination.
    void addActionRoute(const QString &address, RouteActionKind kind, const QString &name)
    {
        // The destination's address field has two uses: for an oscMessage action it is the address
        // to send to, for recall and switch actions it is the name of the preset or configuration.
        ConnectionDestination action = oscDestination(target, name);
        action.actionKind = kind;
        ConnectionDocument document = controller.document();
        document.routes.append(makeRoute(oscSource(address), { action }));
        controller.setDocument(document);
    }
    // A route on /go that sends `address` to `destinationTarget`.
    void addSenderRoute(const QString &address, const std::optional<QUuid> &destinationTarget)
    {
        ConnectionDestination send = oscDestination(target, address);
        // Replaces the target that oscDestination filled in, so a caller can choose another one or
        // none.
        send.targetID = destinationTarget;
        ConnectionDocument document = controller.document();
        document.routes.append(makeRoute(oscSource("/go"), { send }));
        controller.setDocument(document);
    }
    // Counts the datagrams that reached the sink for one address. Messages stay in the sink after
    // settle(), so consecutive calls with different addresses all see the full list.
    qsizetype routedTo(const QString &address)
    {
        qsizetype count = 0;
        for (const OSCCodec::Message &message : sink.settle())
            count += message.address == address ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(IngressFixture, BuiltInCommandsComeFirstOnBothPorts)
{
    // This route listens to the very address of a built-in command. If commands didn't stop the
    // message, /out/never would reach the sink.
    addActionRoute("/wirloom/pause", RouteActionKind::oscMessage, "/out/never");
    for (const bool controlPort : { false, true }) {
        SCOPED_TRACE(controlPort);
        const qsizetype logged = controller.exchanges().size();
        // The blanks are ignored when the command is matched, yet lastOSCMessage keeps the address
        // as it arrived. The exchange log does not grow for a built-in command.
        controller.handleIncomingOSCMessage(oscMessage(" /wirloom/pause "), controlPort);
        EXPECT_FALSE(controller.document().oscInputEnabled);
        EXPECT_EQ(controller.lastOSCMessage(), QStringLiteral(" /wirloom/pause "));
        EXPECT_EQ(controller.exchanges().size(), logged);
        // The command also works without the /wirloom prefix, and it must work while input is
        // paused, or there would be no way back by OSC.
        controller.handleIncomingOSCMessage(oscMessage("/resume"), controlPort);
        EXPECT_TRUE(controller.document().oscInputEnabled);
    }
    EXPECT_EQ(routedTo("/out/never"), 0);
}

TEST_F(IngressFixture, PresetTriggersIgnoreCaseAndBlanksAndStopTheMessage)
{
    addActionRoute("/SETPRESETNUIT", RouteActionKind::oscMessage, "/out/never");
    ConnectionDocument document = controller.document();
    // Input is off and learning is on, the two states that could swallow the message or record it
    // as a source. A preset trigger has to come before both.
    document.oscInputEnabled = false;
    controller.setDocument(document);
    controller.setLearning(true);
    for (const bool controlPort : { false, true }) {
        SCOPED_TRACE(controlPort);
        // Moves away from "Nuit" first, so that its return proves the trigger worked. Passing
        // false sends no values, which keeps the count at the end down to the triggers' own: one
        // for each port, 2 in all.
        controller.recallSnapshot(QStringLiteral("2"), false);
        controller.handleIncomingOSCMessage(oscMessage(" /SETPRESETNUIT\n"), controlPort);
        EXPECT_EQ(activePreset(), QStringLiteral("Nuit"));
    }
    EXPECT_FALSE(controller.lastLearnedSource().has_value());
    EXPECT_EQ(routedTo("/out/never"), 0);
    // The preset's own setting sends its values, whether routing runs or not.
    EXPECT_EQ(routedTo("/out/a"), 2);
}

TEST_F(IngressFixture, RecallAndSwitchActionsTakeEffectAfterThePass)
{
    // Part of the name is enough to find "Velisse Brumé", and "encore" below finds its
    // configuration despite the lower-case initial.
    addActionRoute("/scene", RouteActionKind::recallSnapshot, "Velisse");
    addActionRoute("/next", RouteActionKind::switchConfiguration, "encore");

    controller.handleIncomingOSCMessage(oscMessage("/scene", { OSCCodec::Value(0.0f) }), false);
    // The action would come later through the event loop, so the loop has to run before its
    // absence means anything. An argument of 0 must not recall.
    runEventLoopFor(50);
    EXPECT_FALSE(controller.document().activeSnapshotID.has_value());

    controller.handleIncomingOSCMessage(oscMessage("/scene", { OSCCodec::Value(1.0f) }), false);
    // Checked before the event loop runs again: the recall is only queued at this point, so the
    // routing pass finishes on an unchanged document.
    EXPECT_FALSE(controller.document().activeSnapshotID.has_value());
    ASSERT_TRUE(waitUntil([&] { return activePreset() == QStringLiteral("Velisse Brumé"); }));

    // A message without arguments fires the action too, unlike one that carries 0.
    controller.handleIncomingOSCMessage(oscMessage("/next"), false);
    EXPECT_EQ(activeTitle(), QStringLiteral("Show"));
    ASSERT_TRUE(waitUntil([&] { return activeTitle() == QStringLiteral("Bis"); }));
}

TEST_F(IngressFixture, SelfAddressedMessagesTakeEffectOnce)
{
    ConnectionDocument document = controller.document();
    OSCTarget wirloom = localTarget(sink.port(), QStringLiteral("WIRLOOM"));
    document.targets.append(wirloom);
    controller.setDocument(document);
    // Two ways of addressing the system: a /wirloom address sent to an ordinary target, and a bare
    // address sent to a target that is named WIRLOOM. Numbers in addresses count from 1, so
    // route/2 is route(1) and route/3 is route(2).
    addSenderRoute("/wirloom/route/2/toggle", target.id);
    addSenderRoute("/route/3/toggle", wirloom.id);

    controller.handleIncomingOSCMessage(oscMessage("/go", { OSCCodec::Value(1.0f) }), false);
    ASSERT_TRUE(waitUntil([&] { return !route(1).isEnabled && !route(2).isEnabled; }));
    // A toggle that ran twice would switch the route on again. The extra 100 ms give a late second
    // run time to show up before the state is checked once more.
    runEventLoopFor(100);
    EXPECT_FALSE(route(1).isEnabled);
    EXPECT_FALSE(route(2).isEnabled);
    // The targets are other programs here: they get their datagrams as usual.
    EXPECT_EQ(routedTo("/wirloom/route/2/toggle"), 1);
    EXPECT_EQ(routedTo("/route/3/toggle"), 1);
}

// With real receivers, the system's own ports: a command routed to our control port (the
// fall-back target of a destination without a target) or to our routing port runs once.
TEST(SelfAddressedWithServices, OwnPortsRunTheCommandOnce)
{
    EnglishInterface english;
    ConnectionController controller(servicesOnPrivatePorts());
    ASSERT_TRUE(controller.hasControlOSCServer());
    ASSERT_TRUE(controller.hasRoutingOSCServer());
    // Points back at the port this controller listens on, so the datagram really returns and could
    // run the command a second time.
    OSCTarget own = localTarget(controller.routingPort(), QStringLiteral("Loop"));
    ConnectionDestination toControl;
    toControl.address = QStringLiteral("/wirloom/route/3/toggle");
    toControl.targetID = QUuid::createUuid(); // deleted target: the fall-back, our control port
    toControl.inMax = 1;
    ConnectionDestination toRouting = oscDestination(own, "/wirloom/route/4/toggle");
    ConnectionRoute go = makeRoute(oscSource("/go"), { toControl, toRouting });
    go.sendRateHz = SendFrequencyHz::hz240;
    // The order decides which routes are hit: go is number 1, /x is 2, and the toggles for 3 and 4
    // land on indexes 2 and 3.
    ConnectionDocument document = documentWith({ own },
        { go, makeRoute(oscSource("/x"), {}), makeRoute(oscSource("/y"), {}),
            makeRoute(oscSource("/z"), {}) });
    document.oscInputPort = controller.routingPort();
    controller.setDocument(document);

    controller.handleIncomingOSCMessage(oscMessage("/go", { OSCCodec::Value(1.0f) }), false);
    ASSERT_TRUE(waitUntil([&] {
        const QList<ConnectionRoute> routes = controller.document().routes;
        return !routes[2].isEnabled && !routes[3].isEnabled;
    }));
    // The commands take effect before the looped datagrams need to have arrived, so the test waits
    // for those as well; a second toggle would enable the routes again.
    runEventLoopFor(300);
    const QList<ConnectionRoute> routes = controller.document().routes;
    EXPECT_FALSE(routes[2].isEnabled);
    EXPECT_FALSE(routes[3].isEnabled);
    // One packet for each destination: the messages did go out, so running once isn't the result
    // of skipping the send.
    EXPECT_EQ(controller.routedPacketCount(), 2);
}

TEST(PanicWithServices, DropsTheSendsTheRateLimitStillHolds)
{
    EnglishInterface english;
    ConnectionController controller(servicesOnPrivatePorts());
    OSCSink sink;
    const OSCTarget target = localTarget(sink.port());
    ConnectionRoute slow = makeRoute(oscSource("/slow"), { oscDestination(target, "/out") });
    // At 10 Hz sends are at least 100 ms apart, so the first value goes out and the second,
    // following at once, is held back.
    slow.sendRateHz = SendFrequencyHz::hz10;
    ConnectionDocument document = documentWith({ target }, { slow });
    document.oscInputPort = controller.routingPort();
    controller.setDocument(document);

    controller.handleIncomingOSCMessage(oscMessage("/slow", { OSCCodec::Value(0.2f) }), false);
    controller.handleIncomingOSCMessage(oscMessage("/slow", { OSCCodec::Value(0.8f) }), false);
    // Must follow without running the event loop in between, or the held 0.8 could be sent before
    // the panic drops it. The return value says that the message was recognised as a command.
    EXPECT_TRUE(controller.handleBuiltInControlOSC(oscMessage("/wirloom/panic")));
    ASSERT_TRUE(sink.waitForCount(1));
    // Three send intervals, long enough for a held value that was not dropped to reach the sink.
    // Only the 0.2 sent before the panic may be there.
    runEventLoopFor(300);
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages().first().arguments, QList { OSCCodec::Value(0.2f) });
    EXPECT_FALSE(controller.document().oscInputEnabled);
}
