#include "ControllerTestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {
// A controller with its servers on private ports, routing to a local sink.
struct ServicesFixture : testing::Test {
    ConnectionController controller { servicesOnPrivatePorts() };
    OSCSink sink;
    OSCTarget target = localTarget(sink.port());

    void load(QList<ConnectionRoute> routes)
    {
        ConnectionDocument document = documentWith({ target }, std::move(routes));
        document.oscInputPort = controller.document().oscInputPort;
        controller.setDocument(document);
    }
};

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
    EXPECT_TRUE(controller.statusMessage().startsWith(QStringLiteral("Routage OSC actif sur UDP :"))
        || controller.statusMessage().startsWith(QStringLiteral("OSC routing active on UDP :")));
}

TEST_F(ServicesFixture, RoutesDatagramsArrivingOnTheRoutingPort)
{
    load({ makeRoute(oscSource("/in"),
        { oscDestination(target, "/out", OutputValueType::float_, 0, 1, 0, 10) }) });
    OSCFastSender::shared().send(
        oscMessage("/in", { OSCCodec::Value(0.5f) }), "127.0.0.1", controller.routingPort());
    ASSERT_TRUE(sink.waitForCount(1));
    EXPECT_EQ(sink.messages().first().arguments, QList<OSCCodec::Value> { OSCCodec::Value(5.0f) });
}

TEST_F(ServicesFixture, AnOccupiedRoutingPortFallsBackWithoutRebindingOnLaterEdits)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    ConnectionDocument document = controller.document();
    document.oscInputPort = holder.localPort();
    controller.setDocument(document);
    const quint16 fallback = controller.routingPort();
    EXPECT_NE(fallback, holder.localPort());
    EXPECT_NE(fallback, 0);
    EXPECT_EQ(controller.document().oscInputPort, holder.localPort());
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
    route.sendRateHz = SendFrequencyHz::hz10;
    load({ route });
    for (int step = 1; step <= 20; ++step)
        controller.handleIncomingOSCMessage(
            oscMessage("/in", { OSCCodec::Value(step / 20.0f) }), false);
    // The first value goes out at once; the last arrives one interval later.
    ASSERT_TRUE(sink.waitForCount(2));
    const auto messages = sink.settle(300);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.first().arguments.first(), OSCCodec::Value(0.05f));
    EXPECT_EQ(messages.last().arguments.first(), OSCCodec::Value(1.0f));
    ASSERT_FALSE(controller.exchanges().isEmpty());
    EXPECT_EQ(controller.exchanges().last().valueSummary, QStringLiteral("1"));
}

TEST_F(ServicesFixture, DeferredSendCountsAgainstTheCap)
{
    ConnectionRoute route = makeRoute(oscSource("/in"), { oscDestination(target, "/out") });
    route.sendRateHz = SendFrequencyHz::hz10;
    load({ route });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.1f) }), false);
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.2f) }), false);
    ASSERT_TRUE(sink.waitForCount(2));
    // Right after the deferred send, another value must wait its full interval again.
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.3f) }), false);
    EXPECT_EQ(sink.messages().size(), 2);
    ASSERT_TRUE(sink.waitForCount(3));
    EXPECT_EQ(sink.messages().last().arguments.first(), OSCCodec::Value(0.3f));
}

TEST_F(ServicesFixture, DeferredValueOfADisabledRouteIsDropped)
{
    ConnectionRoute route = makeRoute(oscSource("/in"), { oscDestination(target, "/out") });
    route.sendRateHz = SendFrequencyHz::hz10;
    load({ route });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.1f) }), false);
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.2f) }), false);
    ConnectionDocument document = controller.document();
    document.routes[0].isEnabled = false;
    controller.setDocument(document);
    EXPECT_EQ(sink.settle(400).size(), 1);
}

TEST_F(ServicesFixture, LiveValuesReachTheDocumentAfterTheBurstPauses)
{
    load({ makeRoute(oscSource("/in"), { oscDestination(target, "/out") }) });
    controller.handleIncomingOSCMessage(oscMessage("/in", { OSCCodec::Value(0.5f) }), false);
    EXPECT_FALSE(controller.document().routes.first().lastInputValue);
    EXPECT_TRUE(controller.hasPendingTelemetryFlush());
    ASSERT_TRUE(
        waitUntil([&] { return controller.document().routes.first().lastInputValue.has_value(); }));
    EXPECT_EQ(controller.document().routes.first().lastInputValue, 0.5);
}

TEST_F(ServicesFixture, StoppingFreesEveryPort)
{
    const quint16 routing = controller.routingPort();
    const quint16 control = controller.controlOSCPort();
    controller.stopAllServices();
    EXPECT_FALSE(controller.hasRoutingOSCServer());
    EXPECT_FALSE(controller.hasHTTPServer());
    EXPECT_TRUE(portIsFree(routing));
    EXPECT_TRUE(portIsFree(control));
}
