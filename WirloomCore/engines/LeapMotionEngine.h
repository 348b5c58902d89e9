#pragma once

#include "LeapMotionFrameState.h"
#include "SensorChangeFilter.h"
#include "SensorIncomingEvent.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class QJsonArray;
class QJsonObject;
class QWebSocket;

// The hand-tracking client: keeps one WebSocket to the local hand-tracking service while it
// runs, reconnects while the service is away, turns each JSON frame into the two-hand model and
// emits one event per changed channel under /leap/<hand>/... The frame can also be moved by hand,
// without the service. Lives on the main thread and calls its callbacks there.
class LeapMotionEngine : public QObject {
    Q_OBJECT

public:
    explicit LeapMotionEngine(QObject *parent = nullptr);
    // Reaches the service at another address (tests play the service on a port of their own).
    explicit LeapMotionEngine(const QUrl &endpoint, QObject *parent = nullptr);
    ~LeapMotionEngine() override;

    std::function<void(bool)> onStatusChanged;
    std::function<void(const LeapMotionFrameState &)> onFrameChanged;
    std::function<void(const SensorIncomingEvent &)> onEvent;

    // Connected from the first message received until the socket fails or the engine stops.
    bool isConnected() const { return m_connected; }
    bool isRunning() const { return m_running; }
    const LeapMotionFrameState &currentFrame() const { return m_frame; }

    void start();
    void stop();

    // Reads one tracking frame; a frame that cannot be used changes nothing.
    void parseLeapFrame(const QByteArray &bytes);
    // Moves one joint of one hand to a normalised position, as the interface and the test gesture
    // do; works whether or not the engine runs.
    void updateInteractiveHand(
        LeapHandSelection hand, LeapInputJoint joint, const LeapVector3 &vector);

    static QUrl defaultEndpoint();
    // The one message sent on each connection.
    static QByteArray startMessage();

    static constexpr int reconnectDelayMs = 3500;
    // Frames above this size are dropped unread: real frames are a few kilobytes.
    static constexpr qsizetype maxFrameBytes = 1 << 20;
    // Bounds on one frame's contents; a frame beyond them is dropped, so that parsing stays short.
    static constexpr qsizetype maxHandsPerFrame = 16;
    static constexpr qsizetype maxPointablesPerFrame = 128;

    static constexpr double positionThreshold = 0.006;
    static constexpr double strengthThreshold = 0.008;
    static constexpr double interactiveThreshold = 0.002;

private:
    void connectWebSocket();
    void handleMessage(QWebSocket *socket, const QByteArray &bytes);
    void handleSocketFailure(QWebSocket *socket);
    void discardSocket();
    void scheduleReconnect();
    void setConnected(bool connected);

    // A finger tip of the frame, read once for all its hands.
    struct Pointable;

    static QList<Pointable> readPointables(const QJsonArray &array);
    void readHand(const QJsonObject &hand, const QList<Pointable> &pointables, LeapHandState &state,
        const QString &prefix);
    void emitVectorEvents(const QString &prefix, const LeapVector3 &vector, double threshold);
    void emitIfChanged(const QString &path, double value, double threshold);
    void publishFrame();

    QUrl m_endpoint;
    QPointer<QWebSocket> m_socket;
    QTimer m_reconnectTimer;
    bool m_connected = false;
    bool m_running = false;
    LeapMotionFrameState m_frame;
    SensorChangeFilter m_filter { SensorChangeFilter::Extremes::filtered };
};
