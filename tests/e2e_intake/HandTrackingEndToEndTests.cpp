// A running Wirloom fed by a hand-tracking service that the test plays: frames at 100 Hz move the
// right palm, and oscdump receives what the hand-tracking routes send.
#include "IntakeEndToEnd.h"

#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Plays the tracker's side of the WebSocket connection. Call listen() before port() and
// startStreaming(); connections and ticks both arrive through this thread's event loop, so nothing
// is sent while the test blocks it.
class HandTrackingService : public QObject {
public:
    // Port 0 lets the system pick a free port, so port() means something only once this has
    // returned true.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    // Streams frames to every connected client, one every 10 ms.
    void startStreaming()
    {
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it returns null.
            while (QWebSocket *client = m_server.nextPendingConnection()) {
                client->setParent(this);
                m_clients.append(client);
            }
        });
        connect(&m_timer, &QTimer::timeout, this, [this] { sendFrame(); });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(10);
    }
    int framesSent() const { return m_frame; }
    bool hasClient() const { return !m_clients.isEmpty(); }

    // The palm height of frame n, in the tracker's millimetres: a slow sweep over 40…390 mm.
    static double palmHeight(int frame) { return 215 + 175 * std::sin(frame * 0.02); }

private:
    void sendFrame()
    {
        // Only the height changes from frame to frame: frame 0 is at 215 mm, frame 79 near the 390
        // mm top, and a full sweep takes about 314 frames, a little over 3 s at 10 ms each.
        const QString frame
            = QStringLiteral(R"({"id":%1,"hands":[{"id":7,"type":"right","palmPosition":[%2,%3,-40],
                "pinchStrength":0.25,"grabStrength":0}],"pointables":[]})")
                  .arg(m_frame)
                  .arg(40)
                  .arg(palmHeight(m_frame));
        for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
            if (client)
                client->sendTextMessage(frame);
        }
        // The count holds at 0 until a client has joined, so the sweep starts from its middle for
        // the first one.
        if (!m_clients.isEmpty())
            ++m_frame;
    }

    QWebSocketServer m_server { QStringLiteral("Hand tracking"), QWebSocketServer::NonSecureMode };
    // Entries are never removed: a deleted socket leaves a null pointer that sendFrame() skips,
    // and hasClient() stays true after it.
    QList<QPointer<QWebSocket>> m_clients;
    QTimer m_timer;
    int m_frame = 0;
};

// The y route asks for the right hand and other axes for any hand; the frames hold one right hand,
// so both selections find the same palm.
ConnectionRoute palmRoute(
    const OSCTarget &target, LeapAxisSelection axis, const QString &address, OutputValueType type)
{
    ConnectionSource palm = ConnectionSource::make(
        SourceKind::leapMotion, QStringLiteral("Leap Motion"), 1, 0, QString());
    palm.leapHand
        = axis == LeapAxisSelection::y ? LeapHandSelection::right : LeapHandSelection::any;
    palm.leapJoint = LeapInputJoint::palm;
    palm.leapAxis = axis;
    return routeTo(target, palm, address, type);
}
} // namespace

TEST(HandTrackingEndToEnd, FramesAt100HzDriveHandRoutes)
{
    if (!missingProgram({ "oscdump" }).isEmpty())
        GTEST_SKIP() << "liblo-tools (oscdump) is not installed";
    // Declared before the Wirloom process object, so the service is destroyed after it.
    HandTrackingService service;
    ASSERT_TRUE(service.listen());
    service.startStreaming();
    OSCDump dump;
    const OSCTarget target = localTarget(dump.port());
    ConnectionDocument document;
    document.name = QStringLiteral("Hands");
    document.oscInputPort = 0;
    document.targets = { target };
    document.routes = {
        palmRoute(target, LeapAxisSelection::y, QStringLiteral("/palm/y"), OutputValueType::float_),
        palmRoute(
            target, LeapAxisSelection::xyz, QStringLiteral("/palm/xyz"), OutputValueType::vec3f),
    };
    document.inputConfig.enableAudio = false;
    document.inputConfig.enableBeatDetector = false;
    document.inputConfig.enableGamepads = false;

    RunningWirloom wirloom;
    QProcessEnvironment environment;
    // The port is known only at run time, so it reaches Wirloom through its environment.
    environment.insert(QStringLiteral("WIRLOOM_LEAP_PORT"), QString::number(service.port()));
    ASSERT_TRUE(startOn(wirloom, document, environment)) << "Wirloom did not start";
    ASSERT_TRUE(waitUntil([&] { return service.hasClient(); })) << "Wirloom never connected";
    ASSERT_TRUE(waitUntil([&] { return dump.lines("/palm/y").size() >= 50; }, 20000))
        << dump.lines("/palm/y").size() << " palm heights after " << service.framesSent()
        << " frames";

    // Started at opposite ends, so the first value in 0…1 replaces both; with no values the
    // difference would be -1 and the range check would fail.
    double lowest = 1;
    double highest = 0;
    for (const OSCDump::Line &line : dump.lines("/palm/y")) {
        ASSERT_EQ(line.types, "f");
        // Checked before first(), which must not be called on an empty list.
        ASSERT_EQ(line.values.size(), 1);
        lowest = std::min(lowest, line.values.first());
        highest = std::max(highest, line.values.first());
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 1);
    EXPECT_GT(highest - lowest, 0.2) << "the sweep moves the palm over much of its range";

    // The three-component route reads the newest frame: x and z stay where the frames hold them.
    const QList<OSCDump::Line> vectors = dump.lines("/palm/xyz");
    ASSERT_FALSE(vectors.isEmpty());
    for (const OSCDump::Line &line : vectors) {
        ASSERT_EQ(line.types, "fff");
        // A span of -200…200 mm maps to 0…1: x at 40 gives 0.6 and z at -40 gives 0.4. The middle
        // component follows the sweep, so it has no fixed value to compare.
        EXPECT_NEAR(line.values.at(0), (40 + 200) / 400.0, 1e-4);
        EXPECT_NEAR(line.values.at(2), (-40 + 200) / 400.0, 1e-4);
    }
}
