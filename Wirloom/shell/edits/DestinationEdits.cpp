/*
 * Edits a route's destinations in place, by ID or through the primary one. The primary variants
 * wrap a change to a single destination in updatePrimary, so both paths share the same rules.
 * Changes of output type then go on to followOutputShape, which keeps the hand axis in step with a
 * vector type. A typed bound takes two calls: committedBound decides whether there is a value to
 * write, and setPrimaryBound writes it.
 */
#include "DestinationEdits.h"

#include "model/Format.h"
#include "shell/edits/TypedNumber.h"

#include <cmath>
#include <utility>

namespace DestinationEdits {
bool updateDestination(
    ConnectionRoute &route, const QUuid &destinationID, const DestinationMutation &mutation)
{
    for (ConnectionDestination &destination : route.destinations) {
        // The first match ends the search. The mutation holds a reference into the list while it
        // runs, so it must not add or remove destinations of this route.
        if (destination.id == destinationID) {
            mutation(destination);
            return true;
        }
    }
    return false;
}

void updatePrimary(ConnectionRoute &route, const DestinationMutation &mutation)
{
    // The mutation works on a copy, and the route sees nothing of it until the copy is set back.
    ConnectionDestination destination = route.primaryDestination();
    mutation(destination);
    route.setPrimaryDestination(destination);
}

bool removeDestination(ConnectionRoute &route, const QUuid &destinationID)
{
    // The size is tested before the ID, so a lone destination stays even when the ID matches. An
    // unknown ID removes nothing and also gives false.
    if (route.destinations.size() < 2)
        return false;
    return route.destinations.removeIf([&](const ConnectionDestination &destination) {
        return destination.id == destinationID;
    }) > 0;
}

std::optional<QUuid> targetNamed(const QList<OSCTarget> &targets, const QString &serverName)
{
    for (const OSCTarget &target : targets) {
        if (target.name.compare(serverName, Qt::CaseInsensitive) == 0)
            return target.id;
    }
    return std::nullopt;
}

void pickParameter(ConnectionDestination &destination, const QList<OSCTarget> &targets,
    const QString &serverName, const OSCQueryParameter &parameter)
{
    // Without a target of that name the old target stays, while the address, memo, type and range
    // below are still replaced.
    if (const std::optional<QUuid> targetID = targetNamed(targets, serverName))
        destination.targetID = *targetID;
    destination.address = parameter.path;
    destination.memo = parameter.leaf();
    destination.outputType = parameter.inferredOutputType();
    // The distance is taken as an absolute value, so a descending range such as 1 to 0 is kept as
    // given. Equal bounds such as 5 and 5 fall back to 0…1, as does a range with one bound
    // missing.
    const bool hasRange
        = parameter.min && parameter.max && std::abs(*parameter.max - *parameter.min) > 1e-9;
    destination.outMin = hasRange ? *parameter.min : 0.0;
    destination.outMax = hasRange ? *parameter.max : 1.0;
}

void pickPrimaryParameter(ConnectionRoute &route, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets)
{
    updatePrimary(route, [&](ConnectionDestination &destination) {
        pickParameter(destination, targets, serverName, parameter);
    });
    // With the default address rule, a vector type on a hand-tracking route also rewrites the
    // source's address.
    followOutputShape(route, parameter.inferredOutputType());
}

void followOutputShape(ConnectionRoute &route, OutputValueType type, SourceAddress address)
{
    if (route.source.kind != SourceKind::leapMotion)
        return;
    // A type that is neither vector returns early, so both the axis and the source address stay.
    if (type == OutputValueType::vec3f)
        route.source.leapAxis = LeapAxisSelection::xyz;
    else if (type == OutputValueType::vec2f)
        route.source.leapAxis = LeapAxisSelection::xy;
    else
        return;
    // Comes after the axis is set, so that the path is taken from the updated source.
    if (address == SourceAddress::follows)
        route.source.oscAddress = route.source.oscEquivalentPath();
}

void setPrimaryOutputType(ConnectionRoute &route, OutputValueType type)
{
    updatePrimary(
        route, [type](ConnectionDestination &destination) { destination.outputType = type; });
    followOutputShape(route, type, SourceAddress::stays);
}

void setPrimaryTarget(ConnectionRoute &route, const QUuid &targetID)
{
    updatePrimary(route,
        [&targetID](ConnectionDestination &destination) { destination.targetID = targetID; });
}

QString lastComponent(const QString &address)
{
    // Empty parts are skipped, so "/fx/gain/" gives "gain" and "/" gives the empty text.
    const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

void commitAddress(ConnectionDestination &destination, const QString &address)
{
    // Read before the address is overwritten, or the memo could not be compared with the old leaf.
    // Going from "/fx/gain" to "/fx/level" turns the memo "gain" into "level", while "Main" stays.
    const QString oldLeaf = lastComponent(destination.address);
    destination.address = address;
    if (destination.memo.isEmpty() || destination.memo == oldLeaf)
        destination.memo = lastComponent(address);
}

void commitPrimaryAddress(ConnectionRoute &route, const QString &address)
{
    updatePrimary(route,
        [&address](ConnectionDestination &destination) { commitAddress(destination, address); });
}

void swapOutRange(ConnectionDestination &destination)
{
    // The bounds are not put in order: 0…1 becomes 1…0, and a second swap restores it.
    std::swap(destination.outMin, destination.outMax);
}

void swapPrimaryOutRange(ConnectionRoute &route)
{
    updatePrimary(route, swapOutRange);
}

std::optional<double> committedBound(
    const ConnectionRoute &route, RangeBound bound, const QString &text)
{
    const ConnectionDestination destination = route.primaryDestination();
    const double stored = bound == RangeBound::minimum ? destination.outMin : destination.outMax;
    // The match is on exact text, so the same number typed in another form goes on to be parsed.
    if (text == Format::number(stored))
        return std::nullopt;
    // None covers both an untouched field and unusable text; a caller cannot tell them apart from
    // the result.
    return TypedNumber::decimal(text);
}

void setPrimaryBound(ConnectionRoute &route, RangeBound bound, double value)
{
    // The conditional yields a reference to one of the two fields, so the assignment writes that
    // bound. It is not compared with the other, and a minimum above the maximum is accepted.
    updatePrimary(route, [bound, value](ConnectionDestination &destination) {
        (bound == RangeBound::minimum ? destination.outMin : destination.outMax) = value;
    });
}
} // namespace DestinationEdits
