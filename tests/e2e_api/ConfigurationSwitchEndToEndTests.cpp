// A configuration switch on a running Wirloom brings the whole document along: the routing
// receiver moves to the new document's port (the old one closes) and the hand-tracking client
// connects or leaves as the document's switch says. Driven by curl and oscsend, with a
// hand-tracking service of the test's own.
#include "APITestSupport.h"

#include <QWebSocket>
#include <QWebSocketServer>

using namespace e2e;

namespace {
// Counts the clients connected right now.
class HandTrackingService : public QObject {
public:
    HandTrackingService()
    {
        // Port 0 lets the system choose; port() gives the result, which the test hands to Wirloom
        // through its environment.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // Takes every waiting client, until a null pointer says that none is left.
            while (QWebSocket *client = m_server.nextPendingConnection()) {
                ++m_connected;
                connect(client, &QWebSocket::disconnected, this, [this, client] {
                    --m_connected;
                    // The client is still emitting its signal here, so it is deleted later by the
                    // event loop and not at once.
                    client->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connected() const { return m_connected; }

private:
    QWebSocketServer m_server { QStringLiteral("Hand tracking"), QWebSocketServer::NonSecureMode };
    int m_connected = 0;
};

ConnectionDocument show(const char *name, quint16 routingPort, quint16 sinkPort, bool hands)
{
    ConnectionDocument document
        = showDocument(QString::fromUtf8(name), routingPort, sinkPort, { "/in" });
    // Hand tracking is the only input that differs between the two documents; the others are off
    // in both.
    document.inputConfig.enableLeapMotion = hands;
    document.inputConfig.enableGamepads = false;
    document.inputConfig.enableAudio = document.inputConfig.enableBeatDetector = false;
    return document;
}
} // namespace

TEST(ConfigurationSwitchEndToEnd, TheNewDocumentsPortRoutesAndItsHandTrackingFollows)
{
    if (const QString missing = missingProgram({ "curl", "oscsend", "oscdump" });
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    // Declared before wirloom and therefore destroyed after it, so the service outlives its
    // client.
    HandTrackingService service;
    const quint16 sinkPort = freeUdpPort();
    OSCDump sink(sinkPort);
    // Unlike documents sharing one port, these two ask for a port each, so the switch has to move
    // the receiver.
    const ConnectionDocument stage = show("Stage", freeUdpPort(), sinkPort, false);
    const ConnectionDocument hands = show("Hands", freeUdpPort(), sinkPort, true);
    QProcessEnvironment environment;
    environment.insert("WIRLOOM_LEAP_PORT", QString::number(service.port()));
    RunningWirloom wirloom;
    ASSERT_TRUE(startOn(wirloom, { stage, hands }, environment)) << "Wirloom did not start";
    ASSERT_EQ(wirloom.routingPort, stage.oscInputPort);
    // Starting on two files passes through "Hands" before returning to "Stage", so a client may
    // still be leaving: wait for zero instead of reading it once.
    ASSERT_TRUE(waitUntil([&] { return service.connected() == 0; }));

    // The route maps 0…1 onto 0…10.
    const auto routesFrom = [&](quint16 port, const char *input, const char *output) {
        // The two calls use different inputs, 0.25 for 2.5 and 0.75 for 7.5, so a line left from
        // the first cannot satisfy the second.
        oscsend(port, { "/in", "f", input });
        return sink.waitForLine(QStringLiteral("/out1 f ") + output);
    };

    const HTTPAnswer answer = curl(wirloom.httpPort, "POST", "/v1/config", R"({"config":"2"})");
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.json().value("activeConfiguration"), "Hands");
    // The HTTP answer may come before the client has connected, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return service.connected() == 1; })) << "the client connects";
    EXPECT_TRUE(routesFrom(hands.oscInputPort, "0.25", "2.5"));
    EXPECT_TRUE(udpPortIsFree(stage.oscInputPort)) << "the old port is closed";

    // The way back goes through the control port, because the routing port now belongs to "Hands".
    oscsend(wirloom.controlPort, { "/config", "i", "1" });
    EXPECT_TRUE(waitUntil([&] { return service.connected() == 0; })) << "the client leaves";
    EXPECT_TRUE(routesFrom(stage.oscInputPort, "0.75", "7.5"));
    // The port opened for "Hands" must close in turn, so the move is checked in both directions.
    EXPECT_TRUE(udpPortIsFree(hands.oscInputPort));
}
