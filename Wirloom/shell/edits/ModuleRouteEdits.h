#pragma once

#include "model/ConnectionRoute.h"
#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryParser.h"
#include "protocols/oscquery/OSCQueryServer.h"
#include "shell/edits/RouteEdits.h"

#include <QList>

// The edits the module sections make to their route. Each keeps the source's OSC-equivalent
// address in step with what the source now reads.
namespace ModuleRouteEdits {
void setAudioMode(ConnectionRoute &route, AudioInteractionMode mode);
void setBeatSubdivision(ConnectionRoute &route, BeatTriggerSubdivision subdivision);
void setLeapHand(ConnectionRoute &route, LeapHandSelection hand);
void setLeapJoint(ConnectionRoute &route, LeapInputJoint joint);
// Also shapes the primary destination for the axes: XYZ sends three floats, XY two, and a single
// axis one float where the destination sent a vector.
void setLeapAxis(ConnectionRoute &route, LeapAxisSelection axis);
OutputValueType outputTypeAfterAxis(LeapAxisSelection axis, OutputValueType before);

// The parameters of the known servers that take three floats, server by server in list order.
QList<OSCQueryParser::SearchPair> tripleFloatParameters(const QList<OSCQueryServer> &servers);
// The route sends its joint's X, Y and Z in one message to this parameter: on the first target
// named like the server (ignoring case) when there is one, with the parameter's range as output
// range. The input range, curve and other destinations stay.
void bindTripleFloat(ConnectionRoute &route, const OSCQueryParser::SearchPair &pair,
    const QList<OSCTarget> &targets);
// Whether the route already sends its three axes to this parameter.
bool isBoundToTripleFloat(const ConnectionRoute &route, const OSCQueryParameter &parameter);
} // namespace ModuleRouteEdits
