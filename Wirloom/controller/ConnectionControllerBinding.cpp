// Binding in one gesture: a remote OSCQuery parameter or a sensor channel becomes a destination
// on the learned source's route, on the selected route or on a new route.
#include "ConnectionController.h"
#include "OSCQueryTargets.h"
#include "model/Format.h"
#include "model/Localization.h"
#include "model/UnicodeText.h"

#include <QSet>
#include <algorithm>

namespace {

const QString arrow = QStringLiteral(" ➛ ");

// The destination both bindings start from; callers settle its input range and cap.
ConnectionDestination destinationTo(const OSCTarget &target, const QString &address,
    const QString &memo, OutputValueType outputType, std::pair<double, double> outputRange)
{
    // The 0 to 127 input range set here is only a starting value. All binding paths overwrite
    // inMin and inMax before the destination is stored.
    ConnectionDestination destination;
    destination.actionKind = RouteActionKind::oscMessage;
    destination.targetID = target.id;
    destination.address = address;
    destination.memo = memo;
    destination.outputType = outputType;
    destination.inMin = 0;
    destination.inMax = 127;
    destination.outMin = outputRange.first;
    destination.outMax = outputRange.second;
    destination.curve = ScalingCurve::linear;
    return destination;
}

// Takes path, label, output type and output range from the parameter, so only the input range and
// the cap are left to the caller.
ConnectionDestination destinationFor(const OSCQueryParameter &parameter, const OSCTarget &target)
{
    return destinationTo(target, parameter.path, parameter.leaf(), parameter.inferredOutputType(),
        parameter.effectiveRange());
}

QString lastAddressPiece(const QString &address)
{
    // Skipping empty parts makes "/a/b/" give "b", and an address of slashes alone gives an empty
    // string instead of an empty last piece.
    const QStringList pieces = address.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

// Enabled, not solo, 60 Hz, no smoothing and no soft takeover: the defaults of a route.
ConnectionRoute boundRoute(
    const QString &label, const ConnectionSource &source, const ConnectionDestination &destination)
{
    ConnectionRoute route;
    route.label = label;
    route.source = source;
    route.destinations = { destination };
    return route;
}

// Returns a position rather than a pointer, so that the caller can reach the route in its own
// working copy. The result is -1 when no route has this ID, and it must be tested before indexing.
qsizetype indexOfRoute(const ConnectionDocument &document, const QUuid &routeID)
{
    for (qsizetype index = 0; index < document.routes.size(); ++index) {
        if (document.routes.at(index).id == routeID)
            return index;
    }
    return -1;
}

// The lowest controller number no CC route on MIDI channel 1 listens to; 0 when all are taken.
int lowestFreeControllerNumber(const QList<ConnectionRoute> &routes)
{
    QSet<int> used;
    for (const ConnectionRoute &route : routes) {
        if (route.source.kind == SourceKind::midiCC && route.source.midiChannel == 1)
            used.insert(route.source.midiNumber);
    }
    // With 0, 1 and 3 in use the loop returns 2. CC routes on other channels don't reserve a
    // number, because the set holds channel 1 only.
    for (int number = 0; number <= 127; ++number) {
        if (!used.contains(number))
            return number;
    }
    return 0;
}

// Supplies the device field for a new sensor route. Kinds without a name of their own here get
// "*".
QString sensorDeviceID(SourceKind kind)
{
    switch (kind) {
    case SourceKind::audio:
        return QStringLiteral("Audio In");
    case SourceKind::mediaPipe:
        return QStringLiteral("MediaPipe");
    case SourceKind::leapMotion:
        return QStringLiteral("Leap Motion");
    default:
        return QStringLiteral("*");
    }
}

// Matches a Leap Motion source to the number of components the destination expects: vec3f selects
// xyz and vec2f selects xy. Other output types and other source kinds leave the source untouched.
void followVectorOutput(ConnectionSource &source, OutputValueType outputType)
{
    if (source.kind != SourceKind::leapMotion)
        return;
    if (outputType == OutputValueType::vec3f)
        source.leapAxis = LeapAxisSelection::xyz;
    else if (outputType == OutputValueType::vec2f)
        source.leapAxis = LeapAxisSelection::xy;
    else
        return;
    // The path is recomputed from the source, so this must come after the axis is assigned;
    // otherwise the address would still describe the former selection.
    source.oscAddress = source.oscEquivalentPath();
}

} // namespace

// Finds the target in order: an existing target with the server's name, a discovered server of
// that name, the first target in the document, then a new local one. It may append to working, so
// the caller has to store that same document or the route would refer to a target that was never
// saved. The result is a copy.
OSCTarget ConnectionController::bindingTarget(ConnectionDocument &working,
    const std::optional<QString> &serverName, const QString &fallbackName) const
{
    if (serverName) {
        for (const OSCTarget &target : std::as_const(working.targets)) {
            if (UnicodeText::equalIgnoringCase(target.name, *serverName))
                return target;
        }
        if (const OSCQueryServer *server
            = OSCQueryTargets::findServer(m_oscQueryServers, *serverName)) {
            // The index is computed from the targets already present, before the new one joins the
            // list.
            working.targets.append(OSCQueryTargets::forServer(
                *server, server->httpPort, OSCQueryTargets::nextIndex(working.targets)));
            return working.targets.last();
        }
    }
    // Also reached when a server name was given but matched neither a target nor a discovered
    // server, so the binding then lands on the document's first target.
    if (!working.targets.isEmpty())
        return working.targets.first();
    working.targets.append(
        OSCQueryTargets::local(fallbackName, OSCQueryTargets::nextIndex(working.targets)));
    return working.targets.last();
}

// Edits a copy of the document and hands it to one of three helpers, which store it and return the
// ID of the bound route. A learned source takes precedence over the selected route, and a new CC
// route is the last resort.
QUuid ConnectionController::bindOSCQueryParameter(const QString &serverName,
    const OSCQueryParameter &parameter, std::optional<QUuid> selectedRouteID,
    bool addAsFanOutDestination)
{
    ConnectionDocument working = document();
    const OSCTarget target = bindingTarget(working, serverName, serverName);
    ConnectionDestination destination = destinationFor(parameter, target);
    // Announced bounds cap the output even when they are too close to be adopted.
    destination.cap = parameter.min.has_value() && parameter.max.has_value();

    if (isLearning() && lastLearnedSource()) {
        return bindLearnedSource(
            working, *lastLearnedSource(), destination, parameter, target, addAsFanOutDestination);
    }
    if (selectedRouteID) {
        const qsizetype index = indexOfRoute(working, *selectedRouteID);
        // A selected ID that is no longer in the document falls through to a new route instead of
        // failing.
        if (index >= 0) {
            return bindSelectedRoute(
                working, index, destination, parameter, target, addAsFanOutDestination);
        }
    }
    return bindNewControlChangeRoute(working, destination, parameter, target);
}

// Reuses the first route whose source equals the learned one, or puts a new route at the front.
// Either way it stores the document and ends learn mode.
QUuid ConnectionController::bindLearnedSource(ConnectionDocument &working,
    const ConnectionSource &learned, ConnectionDestination destination,
    const OSCQueryParameter &parameter, const OSCTarget &target, bool addAsFanOutDestination)
{
    destination.inMin = 0;
    // Only the upper bound comes from the source kind's default range; the lower bound is fixed at
    // 0.
    destination.inMax = defaultInputRange(learned.kind).second;
    const QString bound
        = learned.displayTitle({}) + arrow + target.displayTitle() + u' ' + parameter.path;

    const auto existing = std::find_if(working.routes.begin(), working.routes.end(),
        [&](const ConnectionRoute &route) { return route.source == learned; });
    QUuid routeID;
    QString status;
    // The iterator points into working, so edits through it are part of what setDocument receives
    // below.
    if (existing != working.routes.end()) {
        if (addAsFanOutDestination)
            existing->destinations.append(destination);
        else
            existing->setPrimaryDestination(destination);
        routeID = existing->id;
        status = L(QStringLiteral("Associé : ") + bound, QStringLiteral("Bound: ") + bound);
    } else {
        const ConnectionRoute route = boundRoute(
            QStringLiteral("#") + parameter.category().toLower(), learned, destination);
        working.routes.insert(0, route);
        routeID = route.id;
        status = L(QStringLiteral("Nouvelle route créée : ") + bound,
            QStringLiteral("Created route: ") + bound);
    }
    setDocument(working);
    setLearning(false);
    setStatusMessage(status);
    return routeID;
}

// Requires a valid routeIndex, which the caller has checked. The fan-out flag decides whether the
// destination is appended or becomes the primary one.
QUuid ConnectionController::bindSelectedRoute(ConnectionDocument &working, qsizetype routeIndex,
    ConnectionDestination destination, const OSCQueryParameter &parameter, const OSCTarget &target,
    bool addAsFanOutDestination)
{
    // A reference, not a copy: changes to the route must reach working before it is stored.
    ConnectionRoute &route = working.routes[routeIndex];
    // A rebinding or a further output keeps the scale the route already reads its input on.
    const ConnectionDestination primary = route.primaryDestination();
    destination.inMin = primary.inMin;
    destination.inMax = primary.inMax;
    // This changes the route's source, which its destinations share, so it applies to a fan-out
    // addition as well as to a rebinding.
    followVectorOutput(route.source, destination.outputType);

    const QString where = target.displayTitle() + u' ' + parameter.path;
    QString status;
    if (addAsFanOutDestination) {
        route.destinations.append(destination);
        status = L(QStringLiteral("Cible ajoutée (fan-out) : ") + where,
            QStringLiteral("Added fan-out target: ") + where);
    } else {
        route.setPrimaryDestination(destination);
        // Shows the adopted output bounds, for example " [0…1]" for a range from 0 to 1.
        const QString range = QStringLiteral(" [") + Format::number(destination.outMin) + u'…'
            + Format::number(destination.outMax) + u']';
        status = L(QStringLiteral("Route associée à ") + where + range,
            QStringLiteral("Route bound to ") + where + range);
    }
    const QUuid routeID = route.id;
    setDocument(working);
    setStatusMessage(status);
    return routeID;
}

// Creates a route on MIDI channel 1, the channel lowestFreeControllerNumber examines. Changing one
// without the other would make the free number meaningless.
QUuid ConnectionController::bindNewControlChangeRoute(ConnectionDocument &working,
    ConnectionDestination destination, const OSCQueryParameter &parameter, const OSCTarget &target)
{
    const int number = lowestFreeControllerNumber(working.routes);
    // Without a known MIDI device the source gets "*" in place of a device ID.
    const QString device = m_midiDevices.isEmpty() ? QStringLiteral("*") : m_midiDevices.first().id;
    const ConnectionSource source
        = ConnectionSource::make(SourceKind::midiCC, device, 1, number, QStringLiteral("/fader/1"));
    // Spans the full range of a 7-bit controller value.
    destination.inMin = 0;
    destination.inMax = 127;
    const ConnectionRoute route
        = boundRoute(QStringLiteral("#") + parameter.category().toLower(), source, destination);
    working.routes.insert(0, route);
    setDocument(working);

    const QString tail
        = QString::number(number) + arrow + target.displayTitle() + u' ' + parameter.path;
    setStatusMessage(L(QStringLiteral("Route créée sur CC ") + tail,
        QStringLiteral("Route created on CC ") + tail));
    return route.id;
}

// Binds a sensor channel to a parameter or a plain address. An explicit target ID wins over the
// server name, and the lookup by name also covers an ID that yields no target. Unlike the
// parameter binding, it ignores learn mode and the selected route.
QUuid ConnectionController::bindSensorChannel(const SensorChannelDescriptor &channel,
    const std::optional<QString> &serverName, const std::optional<OSCQueryParameter> &parameter,
    const std::optional<QString> &customAddress, std::optional<QUuid> targetID)
{
    ConnectionDocument working = document();
    std::optional<OSCTarget> chosen;
    if (targetID)
        chosen = working.target(targetID);
    const OSCTarget target
        = chosen ? *chosen : bindingTarget(working, serverName, QStringLiteral("Kinevo"));

    ConnectionDestination destination;
    if (parameter) {
        destination = destinationFor(*parameter, target);
    } else {
        // With neither parameter nor address, this default path applies, and its last piece
        // "setCurrentToolSize" becomes the memo. Plain addresses send a float from 0 to 1, as
        // there are no announced bounds to use.
        const QString address = customAddress.value_or(QStringLiteral("/setCurrentToolSize"));
        destination = destinationTo(
            target, address, lastAddressPiece(address), OutputValueType::float_, { 0.0, 1.0 });
    }
    destination.inMin = channel.defaultMin;
    destination.inMax = channel.defaultMax;
    // Set for both branches, so a sensor binding is capped even if the parameter announces no
    // bounds.
    destination.cap = true;
    const QString bound
        = channel.title + arrow + target.displayTitle() + u' ' + destination.address;

    // Compares only kind and path, so a route for this channel is reused whatever its device field
    // holds. Learned sources are compared as a whole instead.
    const auto existing
        = std::find_if(working.routes.begin(), working.routes.end(), [&](const ConnectionRoute &r) {
              return r.source.kind == channel.kind && r.source.oscAddress == channel.path;
          });
    if (existing != working.routes.end()) {
        existing->setPrimaryDestination(destination);
        // A reused route may have been switched off; binding it again turns it on.
        existing->isEnabled = true;
        const QUuid routeID = existing->id;
        setDocument(working);
        setStatusMessage(
            L(QStringLiteral("Associé : ") + bound, QStringLiteral("Bound: ") + bound));
        return routeID;
    }

    // The path given here is what the search above compares, which lets a later binding of the
    // same channel find this route instead of adding another.
    const ConnectionSource source
        = ConnectionSource::make(channel.kind, sensorDeviceID(channel.kind), 1, 0, channel.path);
    const ConnectionRoute route
        = boundRoute(QStringLiteral("#") + shortBadge(channel.kind).toLower(), source, destination);
    working.routes.insert(0, route);
    setDocument(working);
    setStatusMessage(
        L(QStringLiteral("Route créée : ") + bound, QStringLiteral("Created route: ") + bound));
    return route.id;
}
