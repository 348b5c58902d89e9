#pragma once

#include "model/ConnectionRoute.h"
#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The rules of editing a route's destinations, shared by the inspector's cards, the routes
// table's rows, the inputs sheet's Action card and the module sections. Each edit changes what it
// is given in place. A card finds its destination by id at the moment of each write, so that it
// never lands on another destination after the list above it changed.
namespace DestinationEdits {
using DestinationMutation = std::function<void(ConnectionDestination &)>;

// Runs the mutation on the destination with that id; false, and nothing changed, when the route
// has none.
bool updateDestination(
    ConnectionRoute &route, const QUuid &destinationID, const DestinationMutation &mutation);
// Runs the mutation on the primary destination; a route without destinations gets the default
// one with the mutation applied, further destinations stay as they are.
void updatePrimary(ConnectionRoute &route, const DestinationMutation &mutation);
// Removes the destination with that id, unless it is the route's last one.
bool removeDestination(ConnectionRoute &route, const QUuid &destinationID);

// The first target named like the server, ignoring case.
std::optional<QUuid> targetNamed(const QList<OSCTarget> &targets, const QString &serverName);
// A parameter picked for a destination: the target named like the server when there is one, the
// address, the leaf as memo, the inferred output type and the output range (the parameter's when
// both bounds are known and apart, else 0…1). The input range and the curve stay.
void pickParameter(ConnectionDestination &destination, const QList<OSCTarget> &targets,
    const QString &serverName, const OSCQueryParameter &parameter);
// The same on the primary destination, the hand-tracking axis following the new type.
void pickPrimaryParameter(ConnectionRoute &route, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets);

// Whether the source's address follows a change of the hand-tracking axis.
enum class SourceAddress { follows, stays };
// A hand-tracking route follows the shape of what it sends: three floats make its axis XYZ, two
// make it XY. Other routes and types are left.
void followOutputShape(
    ConnectionRoute &route, OutputValueType type, SourceAddress address = SourceAddress::follows);
// The primary destination's output type. The inputs sheet's type picker moves the hand axis for
// a vector but leaves the source's address as the operator typed it.
void setPrimaryOutputType(ConnectionRoute &route, OutputValueType type);
void setPrimaryTarget(ConnectionRoute &route, const QUuid &targetID);

// The last non-empty "/"-component of an address, or the empty text.
QString lastComponent(const QString &address);
// A typed address; a memo that was the old address's last component (or empty) follows the new
// one, a memo the operator wrote stays.
void commitAddress(ConnectionDestination &destination, const QString &address);
void commitPrimaryAddress(ConnectionRoute &route, const QString &address);

void swapOutRange(ConnectionDestination &destination);
void swapPrimaryOutRange(ConnectionRoute &route);
enum class RangeBound { minimum, maximum };
// The value a committed output bound field writes: none when the text is no finite number, or
// when it is just the shown form of the stored value (so that Return in an untouched field keeps
// the stored value exactly).
std::optional<double> committedBound(
    const ConnectionRoute &route, RangeBound bound, const QString &text);
void setPrimaryBound(ConnectionRoute &route, RangeBound bound, double value);
} // namespace DestinationEdits
