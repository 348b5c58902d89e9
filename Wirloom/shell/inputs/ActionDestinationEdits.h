#pragma once

#include "model/ConnectionRoute.h"
#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <QList>
#include <optional>

// The edits of a module route's primary destination that the inputs sheet's Action card makes.
// Each changes the route in place; further destinations are left as they are, and a route
// without destinations gets the default one with the edit applied.
namespace ActionDestinationEdits {
// On a hand-tracking route, vec3f also sets the axis to XYZ and vec2f to XY (the source address
// stays).
void setOutputType(ConnectionRoute &route, OutputValueType type);
void setTarget(ConnectionRoute &route, const QUuid &targetID);
// A typed address (already normalised by the field), by the inspector card's rule: a memo the
// operator wrote stays, one that named the old address follows the new one.
void setTypedAddress(ConnectionRoute &route, const QString &address);
// A parameter picked from a server's tree, by the inspector card's rule: target by the server's
// name (ignoring case), address, memo, output type, output range, and on a hand-tracking route
// the axis and address for a vector.
void pickParameter(ConnectionRoute &route, const QString &serverName,
    const OSCQueryParameter &parameter, const QList<OSCTarget> &targets);
void swapOutputRange(ConnectionRoute &route);

// A number typed in a field: "," reads as ".", then the whole text in the C locale. Only a
// finite number counts; the empty text, words, "inf", "nan" and overflowing texts give none.
std::optional<double> parseFiniteNumber(const QString &text);
enum class RangeBound { minimum, maximum };
// The value a committed range field writes: none when the text is no finite number, or when it
// is just the shown form of the stored value (so that Return in an untouched field keeps the
// stored value exactly).
std::optional<double> committedBound(
    const ConnectionRoute &route, RangeBound bound, const QString &text);
void setBound(ConnectionRoute &route, RangeBound bound, double value);
} // namespace ActionDestinationEdits
