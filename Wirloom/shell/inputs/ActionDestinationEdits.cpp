/*
 * Rewrites a route's primary destination by copying it, editing the copy and handing it back
 * through setPrimaryDestination. A new output type or a picked parameter can then reach beyond the
 * destination into the route's source, which is why those two edits have a second step on the
 * whole route. For a range field, committedBound reads the route and decides whether there is a
 * value to write, and setBound does the writing.
 */
#include "ActionDestinationEdits.h"

#include "model/Format.h"
#include "shell/inspector/DestinationCardEdits.h"

#include <charconv>
#include <cmath>

namespace {
template <typename Edit> void editPrimary(ConnectionRoute &route, Edit edit)
{
    ConnectionDestination destination = route.primaryDestination();
    edit(destination);
    route.setPrimaryDestination(destination);
}

// Other output types leave the axis alone: a route on XY that turns to vec3f moves to XYZ, and one
// that then turns to a single float stays on XYZ.
void followVectorType(ConnectionRoute &route, OutputValueType type)
{
    if (route.source.kind != SourceKind::leapMotion)
        return;
    if (type == OutputValueType::vec3f)
        route.source.leapAxis = LeapAxisSelection::xyz;
    else if (type == OutputValueType::vec2f)
        route.source.leapAxis = LeapAxisSelection::xy;
}

} // namespace

namespace ActionDestinationEdits {
void setOutputType(ConnectionRoute &route, OutputValueType type)
{
    editPrimary(
        route, [type](ConnectionDestination &destination) { destination.outputType = type; });
    followVectorType(route, type);
}

void setTarget(ConnectionRoute &route, const QUuid &targetID)
{
    editPrimary(route,
        [&targetID](ConnectionDestination &destination) { destination.targetID = targetID; });
}

void setTypedAddress(ConnectionRoute &route, const QString &address)
{
    editPrimary(route, [&address](ConnectionDestination &destination) {
        DestinationCardEdits::commitAddress(destination, address);
    });
}

void pickParameter(ConnectionRoute &route, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets)
{
    editPrimary(route, [&](ConnectionDestination &destination) {
        DestinationCardEdits::pickParameter(destination, targets, serverName, parameter);
    });
    // Runs outside the edit above because that callback sees just the destination, while the shape
    // concerns the whole route.
    DestinationCardEdits::followOutputShape(route, parameter.inferredOutputType());
}

// A range of 0 to 1 becomes 1 to 0, so outMin may be larger than outMax afterwards.
void swapOutputRange(ConnectionRoute &route)
{
    editPrimary(route, [](ConnectionDestination &destination) {
        std::swap(destination.outMin, destination.outMax);
    });
}

// "0,25" gives 0.25; "0,25 s" gives none, because the text after the number is left unread.
std::optional<double> parseFiniteNumber(const QString &text)
{
    QByteArray bytes = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1();
    // from_chars reads the C locale's form but for a leading "+", which strtod takes.
    if (bytes.startsWith('+') && !bytes.startsWith("+-"))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return std::nullopt;
    double value = 0.0;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> committedBound(
    const ConnectionRoute &route, RangeBound bound, const QString &text)
{
    const ConnectionDestination destination = route.primaryDestination();
    const double stored = bound == RangeBound::minimum ? destination.outMin : destination.outMax;
    // Compares texts, not numbers: a stored third has no exact decimal form, so parsing its shown
    // text could change it. Where the field shows "0.5", a typed "0,5" differs as text and is
    // parsed to 0.5.
    if (text == Format::number(stored))
        return std::nullopt;
    return parseFiniteNumber(text);
}

// Writes one bound without comparing it with the other, so a minimum of 5 over a maximum of 1 is
// stored as given.
void setBound(ConnectionRoute &route, RangeBound bound, double value)
{
    editPrimary(route, [bound, value](ConnectionDestination &destination) {
        (bound == RangeBound::minimum ? destination.outMin : destination.outMax) = value;
    });
}
} // namespace ActionDestinationEdits
