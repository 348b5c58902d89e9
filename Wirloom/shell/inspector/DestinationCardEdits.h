#pragma once

#include "model/ConnectionRoute.h"
#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What a destination card does to its destination and route, without a widget. A card finds its
// destination by id at the moment of each write, so a card never lands on another destination
// after the list above it changed.
namespace DestinationCardEdits {
using DestinationMutation = std::function<void(ConnectionDestination &)>;

// Runs the mutation on the destination with that id; false, and nothing changed, when the route
// has none.
bool updateDestination(
    ConnectionRoute &route, const QUuid &destinationID, const DestinationMutation &mutation);
// Removes the destination with that id, unless it is the route's last one.
bool removeDestination(ConnectionRoute &route, const QUuid &destinationID);

// A parameter picked for a destination: the target named like the server (ignoring case) when
// there is one, the address, the memo, the output type and the output range (the parameter's when
// both bounds are known and apart, else 0…1).
void pickParameter(ConnectionDestination &destination, const QList<OSCTarget> &targets,
    const QString &serverName, const OSCQueryParameter &parameter);
// A hand-tracking route follows the shape of what it sends: three floats make its axis XYZ, two
// make it XY, and its address becomes that of the new axis. Other routes and types are left.
void followOutputShape(ConnectionRoute &route, OutputValueType type);

// A typed address; a memo that was the old address's last component (or empty) follows the new
// one, a memo the user wrote stays.
void commitAddress(ConnectionDestination &destination, const QString &address);
// The last non-empty "/"-component of an address, or the empty text.
QString lastComponent(const QString &address);

// An output bound as typed: "," read as ".", the whole text a finite number, no blanks around.
std::optional<double> parseOutBound(const QString &text);
void swapOutRange(ConnectionDestination &destination);
} // namespace DestinationCardEdits
