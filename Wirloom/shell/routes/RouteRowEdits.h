#pragma once

#include "model/ConnectionDocument.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class ConnectionController;

// The edits a row of the routes table makes to its route, without the widgets. Each edit reads
// the controller's document afresh and writes it back once, so it is one undo step, or none when
// nothing changed.
namespace RouteRowEdits {
// Changes the route with this id in the active document. A route that is gone writes nothing;
// false then.
bool apply(ConnectionController &controller, const QUuid &routeID,
    const std::function<void(ConnectionRoute &)> &change);

// A typed output bound: "," read as ".", spaces and tabs trimmed, then an optional sign, digits,
// a fraction and an exponent. Anything else, and any number that is not finite, gives none: a
// non-finite range could not be saved.
std::optional<double> parseNumber(const QString &text);

// The label's words without those starting with "#", joined by single spaces.
QString labelWithoutHashtags(const QString &label);

// The last non-empty piece of an address split at "/", empty when there is none.
QString addressLeaf(const QString &address);

// A committed address. A memo that was empty or named the old address's leaf follows the new
// leaf; a memo the operator wrote stays.
void commitAddress(ConnectionDestination &destination, const QString &address);

// A parameter picked from a server: the target named like the server (case ignored) when the
// document has one, the address, the leaf as memo, the inferred type, and the parameter's range
// when it has a real one, else 0…1. The input range and the curve stay.
void pickParameter(ConnectionDestination &destination, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets);
} // namespace RouteRowEdits
