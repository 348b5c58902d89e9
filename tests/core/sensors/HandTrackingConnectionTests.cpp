/*
 * Runs the hand-tracking engine against a real WebSocket server on the loopback address, within
 * the test's own process. The engine connects and sends its start message, the fake service
 * records it and answers with frames, and the engine's callbacks fill the fixture's status list,
 * frame counter and event list. Both ends depend on the event loop, so a test waits for a
 * condition before it checks what has crossed the socket. The service can also be stopped and
 * brought back on the same port to exercise reconnecting.
 */
#include "SensorTestSupport.h"
#include "engines/LeapMotionEngine.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

namespace {

// Plays the hand-tracking service on the loopback address: records what clients send and sends
// them frames.
class FakeHandTrackingService : public QObject {
public:
    // Port 0 lets the system pick a free port; the reconnect test passes the earlier one to come
    // back where the engine is looking.
    bool listen(quint16 port = 0)
    {
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // Takes clients until none is pending, as several may be waiting by the time the
            // signal is handled.
            while (QWebSocket *client = m_server.nextPendingConnection()) {
                client->setParent(this);
                m_clients.append(client);
                // Grows by one with each accepted client, so its size also counts the connections.
                requestPaths.append(client->requestUrl().path());
                connect(client, &QWebSocket::textMessageReceived, this,
                    [this](const QString &text) { received.append(text.toUtf8()); });
                connect(client, &QWebSocket::disconnected, this,
                    [this, client] { closeCodes.append(client->closeCode()); });
            }
        });
        return true;
    }

    quint16 port() const { return m_server.serverPort(); }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/v6.json").arg(port())); }

    // Sends to the newest client.
    void sendText(const QByteArray &text)
    {
        // Needs a client to have connected, so tests wait for a start message before sending.
        m_clients.last()->sendTextMessage(QString::fromUtf8(text));
    }
    void sendBinary(const QByteArray &bytes) { m_clients.last()->sendBinaryMessage(bytes); }

    // The service goes away: its connections close and it stops listening.
    void stop()
    {
        // Closing the server just ends the listening; clients already accepted would stay
        // connected.
        for (QWebSocket *client : std::as_const(m_clients))
            client->close();
        m_server.close();
    }

    QList<QByteArray> received;
    QStringList requestPaths;
    QList<QWebSocketProtocol::CloseCode> closeCodes;

private:
    QWebSocketServer m_server { QStringLiteral("Hand tracking test service"),
        QWebSocketServer::NonSecureMode };
    // Closed clients stay in the list, so after a reconnect the last entry is the new one.
    QList<QPointer<QWebSocket>> m_clients;
};

// The engine maps x from -200..200 mm to 0..1 as (x + 200) / 400: -100 gives 0.25, 0 gives 0.5 and
// 100 gives 0.75. The other two coordinates are fixed, so between two of these frames just x can
// change.
QByteArray palmFrame(double xMillimetres)
{
    return QStringLiteral(R"({"hands":[{"type":"right","palmPosition":[%1,215,0]}]})")
        .arg(xMillimetres)
        .toUtf8();
}

class HandTrackingConnectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The service has to listen first, since the engine's address contains the port it was
        // given.
        ASSERT_TRUE(service.listen());
        engine = std::make_unique<LeapMotionEngine>(service.url());
        engine->onStatusChanged = [this](bool connected) { statuses.append(connected); };
        engine->onFrameChanged = [this](const LeapMotionFrameState &) { ++frameCount; };
        engine->onEvent = [this](const SensorIncomingEvent &event) { events.append(event); };
    }

    // Starts the engine and waits until the service has spoken to it.
    void connectEngine()
    {
        engine->start();
        ASSERT_TRUE(waitUntil([&] { return !service.received.isEmpty(); }));
        // Beyond proving the connection, this leaves one frame counted and the filter remembering
        // x as 0.5; the tests below count from there.
        service.sendText(palmFrame(0));
        ASSERT_TRUE(waitUntil([&] { return engine->isConnected(); }));
    }

    FakeHandTrackingService service;
    std::unique_ptr<LeapMotionEngine> engine;
    QList<bool> statuses;
    int frameCount = 0;
    QList<SensorIncomingEvent> events;
};

TEST_F(HandTrackingConnectionTest, sendsTheStartMessageAndIsConnectedOnlyOnceAMessageArrives)
{
    // Compared by value only: the fixture's engine uses the fake service's address instead.
    EXPECT_EQ(LeapMotionEngine::defaultEndpoint(), QUrl("ws://127.0.0.1:6437/v6.json"));
    engine->start();
    EXPECT_TRUE(engine->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !service.received.isEmpty(); }));
    EXPECT_EQ(
        service.received, QList<QByteArray> { R"({"background": true, "enableGestures": true})" });
    EXPECT_EQ(service.requestPaths, QStringList { "/v6.json" });

    // An absence cannot be waited for, so a wrong early report gets 200 ms to appear.
    runEventLoopFor(200);
    EXPECT_FALSE(engine->isConnected()) << "an open socket is not yet a connection";
    EXPECT_TRUE(statuses.isEmpty());

    // Even a message that is no frame proves the service is there.
    service.sendText("hello");
    ASSERT_TRUE(waitUntil([&] { return engine->isConnected(); }));
    EXPECT_EQ(statuses, QList<bool> { true });
    EXPECT_EQ(frameCount, 0);

    service.sendText(palmFrame(-100));
    ASSERT_TRUE(waitUntil([&] { return frameCount == 1; }));
    EXPECT_EQ(engine->currentFrame().right.palm.x, 0.25);
    // The same kind of frame is accepted as a binary message too.
    service.sendBinary(palmFrame(100));
    ASSERT_TRUE(waitUntil([&] { return frameCount == 2; }));
    EXPECT_EQ(engine->currentFrame().right.palm.x, 0.75);
    EXPECT_EQ(statuses, QList<bool> { true });
}

TEST_F(HandTrackingConnectionTest, retriesEveryThreeAndAHalfSecondsAndResumesWhenTheServiceReturns)
{
    connectEngine();
    // Read while the service still listens, because a closed server reports port 0.
    const quint16 port = service.port();
    service.stop();
    ASSERT_TRUE(waitUntil([&] { return statuses == QList<bool> { true, false }; }));
    EXPECT_FALSE(engine->isConnected());
    EXPECT_TRUE(engine->isRunning());

    // A service that accepts and hangs up at once: every attempt fails at its first read.
    QTcpServer refusing;
    // Takes over the port the engine keeps trying.
    ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost, port));
    QList<qint64> attempts;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&refusing, &QTcpServer::newConnection, &refusing, [&] {
        while (QTcpSocket *socket = refusing.nextPendingConnection()) {
            attempts.append(clock.elapsed());
            // Drops the connection before any WebSocket handshake, so the engine receives no
            // message.
            socket->abort();
            socket->deleteLater();
        }
    });
    ASSERT_TRUE(waitUntil([&] { return attempts.size() >= 2; }, 15000));
    // The bound is 500 ms below the delay in the test's name, which leaves room for inexact
    // timers.
    EXPECT_GE(attempts[1] - attempts[0], 3000) << "no retry before the delay";
    EXPECT_EQ(statuses, (QList<bool> { true, false })) << "failed attempts are no connection";
    // Frees the port, which the service could not listen on otherwise.
    refusing.close();

    // Earlier start messages are still recorded, so a new one shows as growth. Once it is there,
    // the newest client is the reconnected engine and can be sent a frame.
    const int startMessages = service.received.size();
    ASSERT_TRUE(service.listen(port));
    ASSERT_TRUE(waitUntil([&] { return service.received.size() > startMessages; }, 15000));
    service.sendText(palmFrame(0));
    ASSERT_TRUE(waitUntil([&] { return engine->isConnected(); }));
    EXPECT_EQ(statuses, (QList<bool> { true, false, true }));
}

TEST_F(HandTrackingConnectionTest, stopSaysGoingAwayAndARestartUsesAFreshSocket)
{
    connectEngine();
    const qsizetype eventsBeforeStop = events.size();
    engine->stop();
    EXPECT_FALSE(engine->isRunning());
    // Checked without running the event loop: stopping changes the state and reports it at once.
    EXPECT_FALSE(engine->isConnected());
    EXPECT_EQ(statuses, (QList<bool> { true, false }));

    engine->start();
    ASSERT_TRUE(waitUntil([&] { return service.received.size() == 2; }));
    // The old socket's closing is still under way when the engine starts again, so its code is
    // awaited separately from the second start message.
    ASSERT_TRUE(waitUntil([&] { return service.closeCodes.size() == 1; }));
    EXPECT_EQ(service.closeCodes[0], QWebSocketProtocol::CloseCodeGoingAway);
    // The same palm, then one moved by less than the threshold: the filter remembers across the
    // restart, so neither is sent again.
    service.sendText(palmFrame(0));
    // 1 mm moves x from 0.5 to 0.5025.
    service.sendText(palmFrame(1));
    // One frame from connecting and two from here: frames are counted even when the filter sends
    // no events.
    ASSERT_TRUE(waitUntil([&] { return frameCount == 3; }));
    EXPECT_TRUE(engine->isConnected());
    runEventLoopFor(200);
    EXPECT_EQ(statuses, (QList<bool> { true, false, true }));
    EXPECT_EQ(events.size(), eventsBeforeStop);
}

TEST_F(HandTrackingConnectionTest, badFramesAreDroppedAndTheConnectionLives)
{
    connectEngine();
    const int framesBefore = frameCount;
    const qsizetype eventsBefore = events.size();
    // About two million opening brackets: far too long, and nested as deep as it is long.
    service.sendBinary(QByteArray(2 << 20, '['));
    // Trailing spaces are valid in JSON, so its length alone rules this frame out. If it were
    // accepted, x would become 0.625.
    service.sendBinary(palmFrame(50) + QByteArray(LeapMotionEngine::maxFrameBytes, ' '));
    service.sendText(R"({"hands":[{"palmPosition":[50,215)");
    service.sendBinary("\x00\x01\x02\xff");
    // Well-formed JSON with wrong types: a string as a coordinate and a number in place of a hand.
    service.sendText(R"({"hands":[{"palmPosition":[50,"215",0]},7]})");
    service.sendText(palmFrame(100));
    // Messages on one socket keep their order, so once this last frame is counted the bad ones
    // before it have been dealt with.
    ASSERT_TRUE(waitUntil([&] { return frameCount == framesBefore + 1; }));
    EXPECT_EQ(engine->currentFrame().right.palm.x, 0.75);
    // y and z are the same as in the connecting frame, so just the paths that contain x are sent.
    EXPECT_EQ(pathValues(events.mid(eventsBefore)),
        (QList<PathValue> { { "/leap/right/palm/x", 0.75 }, { "/leap/right/palm/xyz", 0.75 },
            { "/leap/right/palm/xy", 0.75 } }));
    EXPECT_EQ(statuses, QList<bool> { true });
    // Still the first connection: a bad frame did not make the engine hang up and reconnect.
    EXPECT_EQ(service.requestPaths.size(), 1);
}

TEST_F(HandTrackingConnectionTest, framesAtOneHundredHertzAreAllRead)
{
    connectEngine();
    const int framesBefore = frameCount;
    events.clear();
    constexpr int kFrames = 100;
    int sent = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // 3 mm a frame: above the filter's threshold, so every frame sends the palm's x.
        service.sendText(palmFrame(-150 + 3 * sent));
        if (++sent == kFrames)
            ticker.stop();
    });
    ticker.start(10);
    ASSERT_TRUE(waitUntil([&] { return frameCount == framesBefore + kFrames; }));
    // The last frame has x at -150 + 297 = 147 mm, which gives 0.8675. A step of 3 mm is 0.0075.
    EXPECT_NEAR(engine->currentFrame().right.palm.x, (-150 + 3 * 99 + 200) / 400.0, 1e-9);
    // A moved palm also sends its combined paths, so the x path is counted alone to get one event
    // per frame.
    qsizetype xEvents = 0;
    for (const auto &event : events)
        xEvents += event.path == "/leap/right/palm/x";
    EXPECT_EQ(xEvents, kFrames);
    EXPECT_EQ(statuses, QList<bool> { true });
}

} // namespace
