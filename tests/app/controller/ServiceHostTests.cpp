// The service host on its own, through real sockets: what each server hands over, what a taken
// port does, and the HTTP server's restart.
#include "APIGet.h"
#include "ControllerTestSupport.h"
#include "controller/ServiceHost.h"

#include <QJsonObject>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Records what the host reports, so that a test can compare counts and contents after each call.
struct Host : EnglishInterface, testing::Test {
    struct Received {
        QString address;
        bool fromControlPort = false;
    };
    QList<Received> received;
    int batches = 0;
    QStringList statuses;
    int servicesChanges = 0;
    // Declared last because its handlers write to the members above, which must exist before the
    // host can call them.
    ServiceHost host { ServiceHost::Options { true, {} }, handlers() };

    // The signals are connected before a test starts any server, so the status and change counts
    // include the first start.
    Host()
    {
        QObject::connect(&host, &ServiceHost::statusMessage,
            [this](const QString &message) { statuses << message; });
        QObject::connect(&host, &ServiceHost::servicesChanged, [this] { ++servicesChanges; });
    }

    ServiceHost::Handlers handlers()
    {
        ServiceHost::Handlers handlers;
        handlers.oscMessage = [this](const OSCCodec::Message &message, bool fromControlPort) {
            received.append({ message.address, fromControlPort });
        };
        handlers.oscBatchEnd = [this] { ++batches; };
        // Answers within the call by echoing the path, which lets a test see that its own request
        // reached the handler.
        handlers.httpRequest = [](const HTTPRequest &request,
                                   const std::function<void(const HTTPResponse &)> &respond) {
            respond(
                HTTPResponse::json(QJsonObject { { QStringLiteral("path"), request.path } }, 200));
        };
        return handlers;
    }

    static void send(const QString &address, quint16 port)
    {
        OSCFastSender::shared().send(
            oscMessage(address, { OSCCodec::Value(1.0f) }), "127.0.0.1", port);
    }
};

} // namespace

TEST_F(Host, EachReceiverHandsItsMessagesOverAndSaysWhichItIs)
{
    // Port 0 lets the system choose a free port, so tests run side by side do not collide.
    host.startRoutingOSCServer(0);
    host.startControlOSCServer(0);
    ASSERT_TRUE(host.routingPort());
    ASSERT_TRUE(host.hasControlOSCServer());
    // Both servers run by now, yet there is one status: the control server starts without
    // announcing itself.
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(
        statuses.first(), "OSC routing active on UDP :" + QString::number(*host.routingPort()));

    send("/routed", *host.routingPort());
    // The first message is awaited before the second is sent, since datagrams on two sockets have
    // no order between them.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    send("/command", host.controlOSCPort());
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).address, "/routed");
    EXPECT_FALSE(received.at(0).fromControlPort);
    EXPECT_EQ(received.at(1).address, "/command");
    EXPECT_TRUE(received.at(1).fromControlPort);
    EXPECT_GE(batches, 2) << "each batch of input ends with the pacer's turn";

    host.stopAll();
    EXPECT_FALSE(host.routingPort());
    EXPECT_FALSE(host.hasControlOSCServer());
}

TEST_F(Host, ATakenPortFallsBackForRoutingAndIsNeverAdvertisedForControl)
{
    // Holds a port chosen by the system for as long as the test needs it to be taken.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    const quint16 taken = holder.localPort();

    host.startRoutingOSCServer(taken);
    ASSERT_TRUE(host.routingPort());
    const quint16 fallback = *host.routingPort();
    EXPECT_NE(fallback, taken);
    EXPECT_TRUE(statuses.isEmpty()) << "a fall-back is not told as routing on the asked port";

    // The document still names the taken port: following it again does not rebind.
    const int changes = servicesChanges;
    host.followRoutingPort(taken);
    EXPECT_EQ(host.routingPort(), fallback);
    EXPECT_EQ(servicesChanges, changes);

    // Unlike routing, control takes no other port: the server is absent and its port reads 0.
    host.startControlOSCServer(taken);
    EXPECT_FALSE(host.hasControlOSCServer());
    EXPECT_EQ(host.controlOSCPort(), 0);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses.first(), "Control OSC port unavailable: UDP :" + QString::number(taken));

    holder.close();
    // 0 differs from the port asked for before, so the host binds again; the message sent below
    // shows that the new socket is read.
    host.followRoutingPort(0);
    EXPECT_GT(servicesChanges, changes) << "another port rebinds";
    send("/after", *host.routingPort());
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
}

TEST_F(Host, HTTPRequestsReachTheHandlerBeforeAndAfterARestart)
{
    host.startHTTPServer(0);
    ASSERT_TRUE(host.hasHTTPServer());
    const quint16 first = host.httpPort();
    const APIAnswer before = apiGet(first, "/v1/state");
    ASSERT_EQ(before.status, 200);
    EXPECT_EQ(before.json.value("path").toString(), "/v1/state");

    // The restart may finish later, so the count is taken before it and the test waits for it to
    // grow.
    const int changes = servicesChanges;
    host.restartHTTPServer(0);
    ASSERT_TRUE(waitUntil([&] { return servicesChanges > changes; }));
    ASSERT_TRUE(host.hasHTTPServer());
    // The port is read again because asking for 0 may give a different one.
    const APIAnswer after = apiGet(host.httpPort(), "/v1/routes");
    ASSERT_EQ(after.status, 200);
    EXPECT_EQ(after.json.value("path").toString(), "/v1/routes");

    host.stopAll();
    EXPECT_FALSE(host.hasHTTPServer());
}
