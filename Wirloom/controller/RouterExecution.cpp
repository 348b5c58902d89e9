// The road from a matched route to the OSC on the wire: smoothing, the send-rate cap, mapping,
// fan-out to every destination, the route's live values and one console line.
#include "ConnectionController.h"
#include "Router.h"
#include "model/ScalingCurve.h"
#include "protocols/osc/OSCFastSender.h"

#include <QPointer>
#include <QScopeGuard>
#include <cmath>
#include <limits>

namespace {
// Smoothing at or below the floor counts as off. The snap is a distance in input units: once the
// average is this close to the input, smoothedInput returns the input itself.
constexpr double smoothingFloor = 0.001;
constexpr double smoothingSnap = 0.0025;

// Share of the previous value in the average. Full smoothing gives 0.96, so a new input keeps a 4
// % share and a route cannot freeze on its old value; a setting of 0.5 gives about 0.669 * 0.96 =
// 0.64.
double smoothingWeight(double smoothing)
{
    return std::pow(smoothing, 0.58) * 0.96;
}

// Used for the live output value as well as for the arguments that are sent, so both follow the
// same ranges, cap and curve.
double mapThrough(const ConnectionDestination &destination, double value)
{
    return ScalingCurves::map(value, destination.inMin, destination.inMax, destination.cap,
        destination.outMin, destination.outMax, destination.curve);
}

// An integer argument is 32-bit: a rounded value beyond that range is held at its edge.
qint32 clampedInteger(double mapped)
{
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3. The edges are tested before the
    // cast because casting an out-of-range double is undefined. NaN would pass both tests, so
    // outputArguments turns it away before calling this.
    const double rounded = std::round(mapped);
    if (rounded >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(rounded);
}

// A float argument is 32-bit: a finite value beyond that range is held at the largest float of
// its sign, so that finite input never leaves as an infinity.
float clampedFloat(double mapped)
{
    // The clamp must precede the cast: converting a double beyond the float range is undefined.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(mapped, -largest, largest));
}

bool releasesSendNothing(SourceKind kind)
{
    return kind == SourceKind::midiNote || kind == SourceKind::beatDetector
        || kind == SourceKind::midiCC;
}

// Judges the text alone, without a name lookup. An empty host counts as this machine.
bool isLoopbackHost(const QString &host)
{
    const QString trimmed = host.trimmed().toLower();
    return trimmed.isEmpty() || trimmed == QLatin1String("localhost")
        || trimmed.startsWith(QLatin1String("127.")) || trimmed == QLatin1String("::1");
}
} // namespace

// A moving average over the route's events, fed by the value executeRoute stored last. With
// smoothing 0.5, a previous value of 0 and an input of 1, the result is about 0.36; a second input
// of 1 then gives about 0.59. A live smoothing setting takes precedence over the document's.
double Router::smoothedInput(
    const ConnectionRoute &route, RouteLiveTelemetry *telemetry, double input)
{
    const double smoothing
        = std::clamp(telemetry->liveOutputSmoothing().value_or(route.outputSmoothing), 0.0, 1.0);
    // Written as a negation so that a NaN setting also passes the input through.
    if (!(smoothing > smoothingFloor))
        return input;
    // The telemetry's value comes first, then the document's. A route that has seen neither starts
    // from the input itself, so its first event is not dragged towards zero.
    const double previous
        = telemetry->lastInputValue().value_or(route.lastInputValue.value_or(input));
    const double weight = smoothingWeight(smoothing);
    const double value = weight * previous + (1 - weight) * input;
    // An average only approaches its target; the snap lets it arrive. The audio intake relies on
    // this: a steady level stops being sent once the stored value equals the input.
    return std::abs(value - input) < smoothingSnap ? input : value;
}

// Holds may nest, hence a counter rather than a flag: the notice waits for the outermost one to
// end.
Router::LiveNoticeHold::LiveNoticeHold(Router &router)
    : m_router(router)
{
    ++m_router.m_liveNoticeHolds;
}

Router::LiveNoticeHold::~LiveNoticeHold()
{
    // The waiting flag is cleared before the announcement, so a change noted by a listener during
    // it is not wiped out afterwards.
    if (--m_router.m_liveNoticeHolds == 0 && m_router.m_liveNoticeWaiting) {
        m_router.m_liveNoticeWaiting = false;
        m_router.announce(liveStateNotice);
    }
}

void Router::noteLiveStateChanged()
{
    if (m_liveNoticeHolds > 0)
        m_liveNoticeWaiting = true;
    else
        announce(liveStateNotice);
}

// Runs one route for one input. The caller owns the working copy, which this may change, and
// commits it after its loop. With bypassRateLimit the value is one that was held earlier: it has
// already been smoothed and recorded as held, so neither smoothing nor the rate cap applies again.
void Router::executeRoute(qsizetype index, ConnectionDocument &working, double inputValue,
    const QString &sourceDescription, const std::optional<OSCCodec::Message> &rawOSCMessage,
    bool bypassRateLimit)
{
    const BusyScope busy(*this);
    // Nothing that is not a number may reach the wire or the document.
    if (!std::isfinite(inputValue) || index < 0 || index >= working.routes.size())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A copy, not a reference: the writes below and toggleGroup change the working routes while
    // this run still reads the route.
    const ConnectionRoute route = working.routes.at(index);
    RouteLiveTelemetry *live = telemetry(route);
    // The values this run sets reach the route's live widgets as one notice, when it returns.
    live->beginRun();
    // The guard covers the early return of a held-back send too. The QPointer allows for the
    // telemetry object being destroyed during the run.
    const auto runEnds = qScopeGuard([watched = QPointer<RouteLiveTelemetry>(live)] {
        if (watched)
            watched->endRun();
    });

    const double value = bypassRateLimit ? inputValue : smoothedInput(route, live, inputValue);
    // With services the caller's copy is dropped at its commit and the document takes the live
    // values from the telemetry; writing them here would copy the whole route list per event.
    const bool keepsRunTimeValues = !m_controller.startsServices();
    if (keepsRunTimeValues) {
        working.routes[index].lastInputValue = value;
        working.routes[index].lastTriggeredAt = now;
    }
    // Recorded before the rate check, so smoothing and the live widgets follow every input that
    // arrives, including those whose send is held back. The smoothed value stored here is the
    // previous value of the next smoothedInput call.
    if (!m_controller.isEnergySaverMode()) {
        live->setRawTargetInputValue(inputValue);
        live->setLastInputValue(value);
        live->recordTrigger(now, RouteSendPacer::monotonicNanoseconds());
    }
    // Without services nothing is held back: each input is sent within its own call.
    if (!keepsRunTimeValues && !bypassRateLimit
        && holdBackForRate(route, live, value, sourceDescription, rawOSCMessage))
        return;
    // This send is newer than a value still held for the route; left in place, the older value
    // would go out after it.
    if (!bypassRateLimit)
        m_pendingRouteSend.remove(route.id);

    // The console lines are gathered only when the log will take them.
    const auto direction = route.source.kind == SourceKind::osc
        ? ConnectionExchange::Direction::incomingOSC
        : ConnectionExchange::Direction::incomingMIDI;
    // Sensor and audio routes are logged under the incoming MIDI direction as well, since only OSC
    // sources are told apart above.
    const QString logAddress = route.source.oscEquivalentPath();
    std::optional<QList<ExchangeLine>> lines;
    if (!m_isMonitorPaused && !m_controller.isEnergySaverMode()
        && m_exchangeLog.wouldTake(logAddress, direction, now))
        lines.emplace();
    // A route shows one output value however many destinations it has: that of the first.
    std::optional<double> firstOutput;
    for (const ConnectionDestination &destination : route.destinations) {
        const double mapped = mapThrough(destination, value);
        if (!firstOutput)
            firstOutput = mapped;
        runDestination(
            route, destination, value, mapped, working, rawOSCMessage, lines ? &*lines : nullptr);
    }
    // A missing or non-finite first output is stored as no value, which clears an earlier one.
    const std::optional<double> output
        = firstOutput && std::isfinite(*firstOutput) ? firstOutput : std::nullopt;
    if (keepsRunTimeValues)
        working.routes[index].lastOutputValue = output;
    if (!m_controller.isEnergySaverMode())
        live->setLastOutputValue(output);
    noteLiveStateChanged();

    // Lines can be empty although the log would take them, for instance when a trigger's release
    // sent nothing.
    if (!lines || lines->isEmpty())
        return;
    if (m_exchangeLog.append(ExchangeLog::RoutedEvent {
            now, direction, sourceDescription, logAddress, inputValue, route.id, *lines }))
        announce(exchangesNotice);
}

// Returns true when the send must wait. Only the newest value is kept: of three events within one
// interval the first is sent, the second is held and the third replaces it, so a fast movement
// still ends on its last value once sendDeferredRoutes runs.
bool Router::holdBackForRate(const ConnectionRoute &route, RouteLiveTelemetry *live, double value,
    const QString &sourceDescription, const std::optional<OSCCodec::Message> &rawOSCMessage)
{
    if (m_sendPacer.admit(route.id, intervalSeconds(route.sendRateHz)))
        return false;
    // The live output moves on although nothing is sent yet. A non-finite result leaves the shown
    // value alone here.
    if (!m_controller.isEnergySaverMode() && !route.destinations.isEmpty()) {
        const double mapped = mapThrough(route.destinations.first(), value);
        if (std::isfinite(mapped))
            live->setLastOutputValue(mapped);
    }
    m_pendingRouteSend.insert(
        route.id, PendingRouteSend { value, sourceDescription, rawOSCMessage });
    return true;
}

// With its entry gone, a route named in a later sendDeferredRoutes call is skipped.
void Router::dropDeferredSends()
{
    m_pendingRouteSend.clear();
    m_sendPacer.cancelAll();
}

void Router::sendDeferredRoutes(const QList<QUuid> &routeIDs)
{
    const BusyScope busy(*this);
    // Copied from the active document, which the route index describes, so the index's positions
    // fit this copy.
    ConnectionDocument working = m_controller.document();
    const RouteIndex &index = routeIndex();
    bool executed = false;
    {
        // Destroyed in reverse order: the live notice goes out first, after the commit, and then
        // the batch ends. heldSendsNotice follows both.
        const OSCFastSender::Batch sends;
        const LiveNoticeHold notice(*this);
        for (const QUuid &routeID : routeIDs) {
            // No entry means that a newer send went through meanwhile or the held values were
            // dropped.
            const auto pending = m_pendingRouteSend.find(routeID);
            if (pending == m_pendingRouteSend.end())
                continue;
            // Taken out of the hash before the route runs, so no iterator into it is in use during
            // executeRoute.
            const PendingRouteSend held = std::move(*pending);
            m_pendingRouteSend.erase(pending);
            // A route deleted or disabled meanwhile drops its held value.
            const std::optional<qsizetype> position = index.routeIndex(routeID);
            // The flag is read from the working copy, so a group switched off by an earlier route
            // of this same pass already counts.
            if (!position || !working.routes.at(*position).isEnabled)
                continue;
            // executeRoute will not ask the pacer this time, so the pacer is told of the send
            // here.
            m_sendPacer.recordDeferredSend(routeID);
            executeRoute(*position, working, held.inputValue, held.sourceDescription,
                held.rawOSCMessage, true);
            executed = true;
        }
        if (executed)
            commitTelemetryUpdate(working, false);
    }
    announce(heldSendsNotice);
}

void Router::runDestination(const ConnectionRoute &route, const ConnectionDestination &destination,
    double value, double mapped, ConnectionDocument &working,
    const std::optional<OSCCodec::Message> &rawOSCMessage, QList<ExchangeLine> *lines)
{
    switch (destination.actionKind) {
    case RouteActionKind::oscMessage:
    case RouteActionKind::oscForward:
        sendOSCDestination(route, destination, value, mapped, working, rawOSCMessage, lines);
        return;
    case RouteActionKind::recallSnapshot:
        // Written so that NaN is refused along with zero and negatives: a button's release does
        // not recall again.
        if (!(mapped > 0))
            return;
        // Deferred to the event loop so that the recall does not run in the middle of this pass.
        // The key is copied because the destination belongs to the running route.
        QTimer::singleShot(
            0, this, [this, key = destination.address] { m_controller.recallSnapshot(key); });
        ++m_routedPacketCount;
        if (lines)
            lines->append({ QStringLiteral("Preset ➛ ") + destination.address, std::nullopt });
        return;
    case RouteActionKind::switchConfiguration:
        // Same rule and same deferral as for a snapshot recall.
        if (!(mapped > 0))
            return;
        QTimer::singleShot(
            0, this, [this, key = destination.address] { m_controller.switchConfiguration(key); });
        ++m_routedPacketCount;
        if (lines)
            lines->append({ QStringLiteral("Config ➛ ") + destination.address, std::nullopt });
        return;
    case RouteActionKind::toggleGroup:
        toggleGroup(destination, mapped, working, lines);
        return;
    }
}

void Router::toggleGroup(const ConnectionDestination &destination, double mapped,
    ConnectionDocument &working, QList<ExchangeLine> *lines)
{
    // "#Drums" becomes "drums" before it is compared with the routes' tags.
    const QString tag = QString(destination.address).remove(QLatin1Char('#')).toLower();
    const bool on = mapped >= 0.5;
    // Changing the working copy makes the switch count for routes visited later in the same pass.
    // The running route is a copy and still finishes its other destinations.
    for (ConnectionRoute &route : working.routes) {
        if (route.tags().contains(tag))
            route.isEnabled = on;
    }
    // The flags take effect in the active document at once, not only with the live-value flush.
    if (ConnectionDocument *stored = m_controller.liveDocument()) {
        // The notice is sent only when a flag really flips, so a fader moving above 0.5 does not
        // repeat it for every step.
        bool changed = false;
        for (ConnectionRoute &route : stored->routes) {
            if (route.tags().contains(tag) && route.isEnabled != on) {
                route.isEnabled = on;
                changed = true;
            }
        }
        if (changed)
            announce(setlistNotice);
    }
    ++m_routedPacketCount;
    if (lines) {
        lines->append({ QLatin1Char('#') + tag + QStringLiteral(" -> ")
                + (on ? QStringLiteral("ON") : QStringLiteral("OFF")),
            std::nullopt });
    }
}

std::optional<OSCTarget> Router::targetOf(
    const ConnectionDocument &working, const std::optional<QUuid> &targetID)
{
    // The position is trusted only if the id found there matches. Without an id there is nothing
    // to compare, and the index's choice stands.
    const std::optional<qsizetype> position = routeIndex().targetIndex(targetID);
    // The index is the active document's; a working copy with other targets is searched.
    if (position && *position < working.targets.size()
        && (!targetID || working.targets.at(*position).id == *targetID))
        return working.targets.at(*position);
    return working.target(targetID);
}

// Stands in when no target is found. Its name and the control port together make
// sendOSCDestination run the message inside the process instead of sending a datagram.
OSCTarget Router::fallbackTarget() const
{
    OSCTarget target;
    target.id = QUuid::createUuid();
    target.index = 1;
    target.name = QStringLiteral("Wirloom");
    target.host = QStringLiteral("127.0.0.1");
    target.port = m_controller.controlOSCPort();
    target.isOnline = true;
    return target;
}

bool Router::isOwnControlPort(const OSCTarget &target) const
{
    return target.port == m_controller.controlOSCPort() && isLoopbackHost(target.host);
}

bool Router::isOwnRoutingPort(const OSCTarget &target) const
{
    return m_controller.hasRoutingOSCServer() && target.port == m_controller.routingPort()
        && isLoopbackHost(target.host);
}

void Router::sendOSCDestination(const ConnectionRoute &route,
    const ConnectionDestination &destination, double value, double mapped,
    const ConnectionDocument &working, const std::optional<OSCCodec::Message> &rawOSCMessage,
    QList<ExchangeLine> *lines)
{
    std::optional<OSCTarget> found = targetOf(working, destination.targetID);
    const OSCTarget target = found ? std::move(*found) : fallbackTarget();
    OSCCodec::Message message;
    // A destination without an address of its own sends under the source's path.
    message.address
        = destination.address.isEmpty() ? route.source.oscEquivalentPath() : destination.address;
    // No arguments object means no send, no count and no console line; an empty list is still a
    // message.
    const auto arguments = outputArguments(route, destination, value, mapped, rawOSCMessage);
    if (!arguments)
        return;
    message.arguments = *arguments;
    const bool selfAddressed = message.address.toLower().startsWith(QLatin1String("/wirloom/"))
        || target.name.compare(QLatin1String("Wirloom"), Qt::CaseInsensitive) == 0;
    // A message for ourselves takes effect once. Our own routing port gets it as a datagram,
    // whose intake runs the command; anywhere else it runs inside the process, after this pass,
    // and a datagram to our own control port would run it a second time.
    const bool toOwnRoutingPort = isOwnRoutingPort(target);
    if (selfAddressed && !toOwnRoutingPort)
        QTimer::singleShot(
            0, this, [this, message] { m_controller.handleBuiltInControlOSC(message); });
    // A command under /wirloom/ to our control port thus runs inside only, to our routing port it
    // leaves only as a datagram, and to another machine it does both.
    if (!(selfAddressed && isOwnControlPort(target)))
        OSCFastSender::shared().send(message, target.host, target.port);
    ++m_routedPacketCount;
    if (lines)
        lines->append({ target.displayTitle(), message });
}

// Returns nothing when the message must not be sent, and an empty list for a bang.
std::optional<QList<OSCCodec::Value>> Router::outputArguments(const ConnectionRoute &route,
    const ConnectionDestination &destination, double value, double mapped,
    const std::optional<OSCCodec::Message> &rawOSCMessage) const
{
    // Forwarding passes the original arguments on untouched while both ranges are 0 to 1. With
    // other ranges, or for a source that brought no OSC message, the mapped value is sent instead.
    const bool unitRanges = destination.inMin == 0 && destination.inMax == 1
        && destination.outMin == 0 && destination.outMax == 1;
    if (destination.actionKind == RouteActionKind::oscForward && rawOSCMessage && unitRanges)
        return rawOSCMessage->arguments;

    const ConnectionSource &source = route.source;
    const bool isLeap = source.kind == SourceKind::leapMotion;
    int components = 1;
    // For hand tracking a multi-axis selection takes precedence over the output type: xyz sends
    // three floats even where the destination asks for an integer.
    if (isLeap && source.leapAxis == LeapAxisSelection::xyz)
        components = 3;
    else if (isLeap && source.leapAxis == LeapAxisSelection::xy)
        components = 2;
    else if (destination.outputType == OutputValueType::vec3f)
        components = 3;
    else if (destination.outputType == OutputValueType::vec2f)
        components = 2;

    QList<OSCCodec::Value> arguments;
    if (components > 1) {
        QList<double> parts;
        // Hand vectors are read from the newest frame, not from the value passed in, which carries
        // a single number. An xy selection uses the first two parts.
        if (isLeap) {
            const LeapVector3 vector
                = m_controller.newestLeapFrame().hand(source.leapHand).vector(source.leapJoint);
            parts = { vector.x, vector.y, vector.z };
        } else {
            const double clamped = std::clamp(value, 0.0, 1.0);
            parts = { clamped, clamped, clamped };
        }
        for (int component = 0; component < components; ++component) {
            const double part = mapThrough(destination, parts.at(component));
            // One unusable component drops the whole message, since a shorter list would shift the
            // remaining ones.
            if (!std::isfinite(part))
                return std::nullopt;
            arguments.append(OSCCodec::Value(clampedFloat(part)));
        }
        return arguments;
    }
    if (destination.outputType == OutputValueType::trigger) {
        // A release or a zero of a note, controller or beat sends nothing; anything else bangs.
        if (!(mapped > 0) && releasesSendNothing(source.kind))
            return std::nullopt;
        return arguments;
    }
    // Must stay ahead of the switch: clampedInteger cannot take NaN.
    if (!std::isfinite(mapped))
        return std::nullopt;
    switch (destination.outputType) {
    case OutputValueType::int_:
        return QList<OSCCodec::Value> { OSCCodec::Value(clampedInteger(mapped)) };
    case OutputValueType::bool_:
        // Booleans travel as the integers 1 and 0, switching at 0.5 as toggleGroup does.
        return QList<OSCCodec::Value> { OSCCodec::Value(qint32 { mapped >= 0.5 ? 1 : 0 }) };
    default:
        return QList<OSCCodec::Value> { OSCCodec::Value(clampedFloat(mapped)) };
    }
}
