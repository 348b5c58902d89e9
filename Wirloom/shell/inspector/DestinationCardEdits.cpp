/*
 * Edits a route's destinations in place and, for hand tracking, its source. Nothing is stored
 * here, so keeping the result is up to the caller. pickParameter and commitAddress both set
 * address and memo, but a picked parameter replaces the memo outright, while a typed address
 * leaves one that differs from the old leaf.
 */
#include "DestinationCardEdits.h"

#include <cmath>
#include <utility>

namespace DestinationCardEdits {

bool updateDestination(
    ConnectionRoute &route, const QUuid &destinationID, const DestinationMutation &mutation)
{
    for (ConnectionDestination &destination : route.destinations) {
        if (destination.id == destinationID) {
            mutation(destination);
            return true;
        }
    }
    return false;
}

bool removeDestination(ConnectionRoute &route, const QUuid &destinationID)
{
    if (route.destinations.size() < 2)
        return false;
    // removeIf returns how many entries it removed, so an unknown id gives false.
    return route.destinations.removeIf([&](const ConnectionDestination &destination) {
        return destination.id == destinationID;
    }) > 0;
}

void pickParameter(ConnectionDestination &destination, const QList<OSCTarget> &targets,
    const QString &serverName, const OSCQueryParameter &parameter)
{
    for (const OSCTarget &target : targets) {
        // The first match wins; with none, the destination keeps the target it had.
        if (target.name.compare(serverName, Qt::CaseInsensitive) == 0) {
            destination.targetID = target.id;
            break;
        }
    }
    destination.address = parameter.path;
    destination.memo = parameter.leaf();
    destination.outputType = parameter.inferredOutputType();
    // Bounds that are equal count as no range. An inverted range such as 1…0 is kept in its order.
    const bool hasRange
        = parameter.min && parameter.max && std::abs(*parameter.max - *parameter.min) > 1e-9;
    destination.outMin = hasRange ? *parameter.min : 0.0;
    destination.outMax = hasRange ? *parameter.max : 1.0;
}

void followOutputShape(ConnectionRoute &route, OutputValueType type)
{
    if (route.source.kind != SourceKind::leapMotion)
        return;
    if (type == OutputValueType::vec3f)
        route.source.leapAxis = LeapAxisSelection::xyz;
    else if (type == OutputValueType::vec2f)
        route.source.leapAxis = LeapAxisSelection::xy;
    else
        return;
    // Comes after the axis is set, because the path is derived from the source as it then stands.
    route.source.oscAddress = route.source.oscEquivalentPath();
}

QString lastComponent(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

void commitAddress(ConnectionDestination &destination, const QString &address)
{
    // Read before the address is overwritten. Going from /synth/gain to /synth/pan turns a memo of
    // "gain" into "pan".
    const QString oldLeaf = lastComponent(destination.address);
    destination.address = address;
    if (destination.memo.isEmpty() || destination.memo == oldLeaf)
        destination.memo = lastComponent(address);
}

std::optional<double> parseOutBound(const QString &text)
{
    QString decimal = text;
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = decimal.toDouble(&ok);
    if (!ok || !std::isfinite(value) || decimal.trimmed() != decimal)
        return std::nullopt;
    return value;
}

void swapOutRange(ConnectionDestination &destination)
{
    std::swap(destination.outMin, destination.outMax);
}

} // namespace DestinationCardEdits
