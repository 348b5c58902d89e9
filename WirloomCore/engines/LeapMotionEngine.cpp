/*
 * Receives hand-tracking frames over a WebSocket, keeps the latest state of both hands in m_frame
 * and emits their values as channel events. start() opens the socket; each message runs through
 * handleMessage() and parseLeapFrame() to readHand(), while a failure discards the socket and arms
 * the reconnect timer. Only the socket in m_socket is listened to, and only while m_running is
 * set. updateInteractiveHand() changes the same m_frame and uses the same filter without needing a
 * connection.
 */
#include "LeapMotionEngine.h"

#include "model/SourceKind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QWebSocket>
#include <cmath>
#include <optional>

struct LeapMotionEngine::Pointable {
    // The hand it belongs to, when it names one.
    std::optional<qint64> handID;
    // Stays `index` when the frame gives no whole number as the type.
    LeapInputJoint finger = LeapInputJoint::index;
    LeapVector3 tip;
};

namespace {

// Beyond the size of frames the engine reads at all, so that an oversized frame is dropped
// quietly; only a message larger than this makes the socket give up and reconnect.
constexpr qint64 kMaxSocketMessageBytes = 16 << 20;

const QString kDeviceName = QStringLiteral("Leap Motion");

// A JSON number that is finite; booleans, texts and the rest are not numbers.
std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

// A JSON number that is a whole number a double holds exactly.
std::optional<qint64> integer(const QJsonValue &value)
{
    const auto whole = number(value);
    // The limit is 2 to the power of 53, above which a double skips whole numbers. It also keeps
    // the conversion to qint64 in range. 3.0 passes, 3.5 does not.
    if (!whole || std::trunc(*whole) != *whole || std::abs(*whole) > 9007199254740992.0)
        return std::nullopt;
    return qint64(*whole);
}

// An array counts only when every element is a number.
std::optional<QList<double>> numbers(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    // An empty array gives an empty list, not nothing, so callers that need a point must check the
    // size as well.
    QList<double> list;
    for (const QJsonValue element : value.toArray()) {
        const auto item = number(element);
        if (!item)
            return std::nullopt;
        list.append(*item);
    }
    return list;
}

// At least three numbers: a point.
std::optional<QList<double>> point(const QJsonValue &value)
{
    auto list = numbers(value);
    if (!list || list->size() < 3)
        return std::nullopt;
    return list;
}

// An array counts only when every element is an object.
std::optional<QJsonArray> objects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    // An empty array is valid here; for the hands of a frame it means that no hand is in view.
    const QJsonArray array = value.toArray();
    for (const QJsonValue element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

// Millimetres above the sensor to the normalised space: -200...200 left to right, 40...390 up,
// -200...200 front to back.
LeapVector3 normalizeLeapMM(const QList<double> &millimetres)
{
    if (millimetres.size() < 3)
        return { 0.5, 0.5, 0.5 };
    // For example, (0, 215, -100) becomes (0.5, 0.5, 0.25).
    return { (millimetres[0] + 200) / 400, (millimetres[1] - 40) / 350,
        (millimetres[2] + 200) / 400 };
}

// Indexed by the type number of a pointable, 0 for the thumb to 4 for the little finger. The range
// check in readPointables() must match its length.
constexpr LeapInputJoint kFingers[] = { LeapInputJoint::thumb, LeapInputJoint::index,
    LeapInputJoint::middle, LeapInputJoint::ring, LeapInputJoint::pinky };

} // namespace

// The usable pointables of a frame; a pointable naming no finger or no tip is left out.
QList<LeapMotionEngine::Pointable> LeapMotionEngine::readPointables(const QJsonArray &array)
{
    QList<Pointable> pointables;
    for (const QJsonValue element : array) {
        const QJsonObject object = element.toObject();
        Pointable pointable;
        pointable.handID = integer(object.value(QLatin1String("handId")));
        const QJsonValue type = object.value(QLatin1String("type"));
        // A whole number outside 0...4 drops the pointable, whereas a missing or non-integer type
        // keeps the default finger.
        if (const auto finger = integer(type)) {
            if (*finger < 0 || *finger > 4)
                continue;
            pointable.finger = kFingers[*finger];
        }
        // The stabilised tip is preferred; a short one is not made up for by the raw tip.
        auto tip = numbers(object.value(QLatin1String("stabilizedTipPosition")));
        // The raw tip steps in only when the stabilised one is absent or holds something that is
        // not a number.
        if (!tip)
            tip = numbers(object.value(QLatin1String("tipPosition")));
        if (!tip || tip->size() < 3)
            continue;
        pointable.tip = normalizeLeapMM(*tip);
        pointables.append(pointable);
    }
    return pointables;
}

LeapMotionEngine::LeapMotionEngine(QObject *parent)
    : LeapMotionEngine(defaultEndpoint(), parent)
{
}

LeapMotionEngine::LeapMotionEngine(const QUrl &endpoint, QObject *parent)
    : QObject(parent)
    , m_endpoint(endpoint)
{
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(reconnectDelayMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        // Checked again on firing, since the state may have changed while the timer ran.
        if (m_running && !m_connected)
            connectWebSocket();
    });
}

// The socket is a child of this object, so it is deleted by the QObject base, after the members
// its handlers use are gone.
LeapMotionEngine::~LeapMotionEngine()
{
    // The socket must not call back into an engine that is half destroyed.
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
}

QUrl LeapMotionEngine::defaultEndpoint()
{
    return QUrl(QStringLiteral("ws://127.0.0.1:6437/v6.json"));
}

QByteArray LeapMotionEngine::startMessage()
{
    return QByteArrayLiteral("{\"background\": true, \"enableGestures\": true}");
}

// Calling it again while running replaces the current socket with a new one. m_running must be set
// first, or connectWebSocket() returns at once.
void LeapMotionEngine::start()
{
    m_running = true;
    connectWebSocket();
}

void LeapMotionEngine::stop()
{
    // Cleared first, so that nothing below can lead to a reconnect.
    m_running = false;
    m_reconnectTimer.stop();
    discardSocket();
    setConnected(false);
}

void LeapMotionEngine::connectWebSocket()
{
    if (!m_running)
        return;
    discardSocket();
    // An invalid endpoint leaves the engine without a socket, and no retry is scheduled.
    if (!m_endpoint.isValid())
        return;
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(kMaxSocketMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxSocketMessageBytes);
    // The service is on this machine: no proxy of the environment has any business in between.
    socket->setProxy(QNetworkProxy::NoProxy);
    // Set before the signals are connected and the socket opens, because the handlers ignore any
    // socket that is not m_socket.
    m_socket = socket;
    // Only sends the start message; the engine does not count as connected until the service has
    // sent something.
    connect(socket, &QWebSocket::connected, this,
        [socket] { socket->sendTextMessage(QString::fromUtf8(startMessage())); });
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString &text) { handleMessage(socket, text.toUtf8()); });
    // Binary messages are read as the same JSON bytes as text messages.
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [this, socket](const QByteArray &bytes) { handleMessage(socket, bytes); });
    // One failure can raise both `error` and `disconnected`. The first to arrive clears m_socket,
    // so the second is ignored and only one reconnect is scheduled.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, socket] { handleSocketFailure(socket); });
    connect(
        socket, &QWebSocket::disconnected, this, [this, socket] { handleSocketFailure(socket); });
    socket->open(m_endpoint);
}

void LeapMotionEngine::handleMessage(QWebSocket *socket, const QByteArray &bytes)
{
    // A socket already replaced by a newer one has nothing more to say.
    if (socket != m_socket || !m_running)
        return;
    // Any message counts as a sign of life, even one that parseLeapFrame() then drops.
    setConnected(true);
    parseLeapFrame(bytes);
}

void LeapMotionEngine::handleSocketFailure(QWebSocket *socket)
{
    if (socket != m_socket || !m_running)
        return;
    setConnected(false);
    discardSocket();
    scheduleReconnect();
}

void LeapMotionEngine::discardSocket()
{
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    // Forgotten and disconnected before it is closed, so that signals raised by closing cannot
    // reach handleSocketFailure() and start a reconnect.
    m_socket = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    // The socket deletes itself on `disconnected` or when the timer below fires, whichever comes
    // first. The timer is bound to the socket and lapses with it.
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // A service that never answers the closing handshake does not keep the socket alive.
    QTimer::singleShot(reconnectDelayMs, socket, &QObject::deleteLater);
    // Only an open connection has a closing handshake to perform; in the other states the attempt
    // is simply cut off.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    else
        socket->abort();
}

void LeapMotionEngine::scheduleReconnect()
{
    m_reconnectTimer.stop();
    // The status callback that runs just before this may have called stop().
    if (m_running)
        m_reconnectTimer.start();
}

void LeapMotionEngine::setConnected(bool connected)
{
    // handleMessage() calls this for each message, so the callback must run only on a real change.
    if (m_connected == connected)
        return;
    m_connected = connected;
    if (onStatusChanged)
        onStatusChanged(connected);
}

// Moves a joint as if the hand had been tracked there: marks the hand present, drags the rest
// along for palm and index, then publishes the frame and emits the events. The next valid tracking
// frame sets the presence anew.
void LeapMotionEngine::updateInteractiveHand(
    LeapHandSelection hand, LeapInputJoint joint, const LeapVector3 &vector)
{
    const bool left = hand == LeapHandSelection::left;
    LeapHandState &state = left ? m_frame.left : m_frame.right;
    state.isPresent = true;
    // Read before anything moves, since the shift of the other points is measured from the joint's
    // old position.
    const LeapVector3 current = state.vector(joint);
    const double dx = vector.x - current.x;
    const double dy = vector.y - current.y;
    const double dz = vector.z - current.z;
    if (joint == LeapInputJoint::palm || joint == LeapInputJoint::index) {
        // The hand follows its palm or its pointing finger; the wrist lags a little behind.
        const auto moved = [](const LeapVector3 &point, double x, double y, double z) {
            return LeapVector3(point.x + x, point.y + y, point.z + z);
        };
        // With the palm going from x 0.4 to 0.5, the finger tips shift by 0.1 and the wrist by
        // 0.07; the same step in y moves the wrist by 0.06.
        state.wrist = moved(state.wrist, 0.7 * dx, 0.6 * dy, 0.7 * dz);
        for (LeapVector3 *point :
            { &state.palm, &state.thumb, &state.index, &state.middle, &state.ring, &state.pinky })
            *point = moved(*point, dx, dy, dz);
    }
    // For joints outside the branch above this is the only change. For palm and index it puts the
    // given point in place of the shifted sum.
    state.setVector(joint, vector);
    publishFrame();

    const QString prefix
        = QStringLiteral("/leap/") + (left ? QLatin1String("left") : QLatin1String("right")) + u'/';
    // Strengths have one path without an axis suffix, and their value comes from x, as in
    // setVector().
    if (joint == LeapInputJoint::pinch || joint == LeapInputJoint::grab) {
        emitIfChanged(prefix + rawValue(joint), vector.x, interactiveThreshold);
        return;
    }
    emitVectorEvents(prefix + rawValue(joint), vector, interactiveThreshold);
    // Dragging the index finger has moved the palm too, so its channels are offered to the filter
    // as well.
    emitVectorEvents(prefix + QLatin1String("palm"), state.palm, interactiveThreshold);
}

// An event holds a single number, so the combined paths /xyz and /xy carry x.
void LeapMotionEngine::emitVectorEvents(
    const QString &prefix, const LeapVector3 &vector, double threshold)
{
    emitIfChanged(prefix + QLatin1String("/x"), vector.x, threshold);
    emitIfChanged(prefix + QLatin1String("/y"), vector.y, threshold);
    emitIfChanged(prefix + QLatin1String("/z"), vector.z, threshold);
    emitIfChanged(prefix + QLatin1String("/xyz"), vector.x, threshold);
    emitIfChanged(prefix + QLatin1String("/xy"), vector.x, threshold);
}

void LeapMotionEngine::emitIfChanged(const QString &path, double value, double threshold)
{
    // The path is the key, so tracked and interactive values of one channel go through the same
    // filter entry, each with its own threshold.
    const auto forwarded = m_filter.pass(path, value, threshold);
    if (forwarded && onEvent)
        onEvent({ SourceKind::leapMotion, kDeviceName, kDeviceName, path, *forwarded });
}

void LeapMotionEngine::publishFrame()
{
    if (onFrameChanged)
        onFrameChanged(m_frame);
}

// All checks on size and structure come before the first change, so a rejected frame leaves
// m_frame as it was and emits nothing. An accepted one emits its events hand by hand and is then
// published once.
void LeapMotionEngine::parseLeapFrame(const QByteArray &bytes)
{
    if (bytes.size() > maxFrameBytes)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject frame = document.object();
    const auto hands = objects(frame.value(QLatin1String("hands")));
    // Without a valid `hands` array the frame is ignored, while an empty array goes on and marks
    // both hands absent.
    if (!hands || hands->size() > maxHandsPerFrame)
        return;
    const auto pointableObjects = objects(frame.value(QLatin1String("pointables")));
    // Pointables are optional: a missing or malformed array counts as none, but too many reject
    // the frame.
    if (pointableObjects && pointableObjects->size() > maxPointablesPerFrame)
        return;
    const QList<Pointable> pointables
        = pointableObjects ? readPointables(*pointableObjects) : QList<Pointable> {};

    // Starts from the last state, so whatever this frame does not mention keeps its value.
    LeapMotionFrameState working = m_frame;
    bool rightSeen = false;
    bool leftSeen = false;
    for (const QJsonValue element : *hands) {
        const QJsonObject hand = element.toObject();
        // Everything but "left", in any case of letters, counts as the right hand, including a
        // missing type.
        const bool left
            = hand.value(QLatin1String("type")).toString().toLower() == QLatin1String("left");
        (left ? leftSeen : rightSeen) = true;
        // Two hands of the same type write to the same state, and the later one wins.
        readHand(hand, pointables, left ? working.left : working.right,
            left ? QStringLiteral("/leap/left") : QStringLiteral("/leap/right"));
    }
    // Presence comes from this frame alone; a hand that has left keeps its last positions.
    working.right.isPresent = rightSeen;
    working.left.isPresent = leftSeen;
    m_frame = working;
    publishFrame();
}

// Each field stands alone: one that is missing or malformed keeps its previous value in `state`
// and emits nothing, and the others are still read.
void LeapMotionEngine::readHand(const QJsonObject &hand, const QList<Pointable> &pointables,
    LeapHandState &state, const QString &prefix)
{
    if (const auto palm = point(hand.value(QLatin1String("palmPosition")))) {
        state.palm = normalizeLeapMM(*palm);
        emitVectorEvents(prefix + QLatin1String("/palm"), state.palm, positionThreshold);
    }
    if (const auto wrist = point(hand.value(QLatin1String("wrist")))) {
        state.wrist = normalizeLeapMM(*wrist);
        emitVectorEvents(prefix + QLatin1String("/wrist"), state.wrist, positionThreshold);
    }
    if (const auto pinch = number(hand.value(QLatin1String("pinchStrength")))) {
        state.pinch = LeapVector3::limitedToUnit(*pinch);
        emitIfChanged(prefix + QLatin1String("/pinch"), state.pinch, strengthThreshold);
    }
    if (const auto grab = number(hand.value(QLatin1String("grabStrength")))) {
        state.grab = LeapVector3::limitedToUnit(*grab);
        emitIfChanged(prefix + QLatin1String("/grab"), state.grab, strengthThreshold);
    }
    if (const auto normal = point(hand.value(QLatin1String("palmNormal")))) {
        // Maps a component from -1...1 to 0...1, so that -1 gives 0, 0 gives 0.5 and 1 gives 1.
        const double a = ((*normal)[0] + 1) * 0.5;
        const double c = ((*normal)[2] + 1) * 0.5;
        const auto direction = point(hand.value(QLatin1String("direction")));
        // Without a direction the previous y is kept, so the rest of the orientation can still be
        // updated.
        const double b = direction ? LeapVector3::limitedToUnit(((*direction)[0] + 1) * 0.5)
                                   : state.orientation.y;
        // Roll carries the unmapped x of the normal, unlike the orientation, which uses the 0...1
        // form.
        emitIfChanged(prefix + QLatin1String("/roll"), (*normal)[0], strengthThreshold);
        // x comes from the normal's z, y from the direction's x and z from the normal's x. A
        // normal of (0, -1, 0) with direction (0, 0, -1) gives 0.5 on all three axes.
        state.orientation = LeapVector3(c, b, a);
        emitVectorEvents(
            prefix + QLatin1String("/orientation"), state.orientation, positionThreshold);
    }
    // A hand without an identity takes every pointable; so does a pointable naming no hand.
    const auto identity = integer(hand.value(QLatin1String("id")));
    for (const Pointable &pointable : pointables) {
        // Skips a pointable only when both sides name a hand and the two differ: hand 7 takes the
        // tips marked 7 and the unmarked ones, but not those marked 8.
        if (identity && pointable.handID && *pointable.handID != *identity)
            continue;
        // If two pointables name the same finger, the later one stays in the state.
        state.setVector(pointable.finger, pointable.tip);
        emitVectorEvents(
            prefix + u'/' + rawValue(pointable.finger), pointable.tip, positionThreshold);
    }
}
