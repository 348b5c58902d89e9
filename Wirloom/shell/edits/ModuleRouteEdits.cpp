/*
 * Applies the module sections' edits to a route. A source setting is changed first, and
 * followSource then derives the source's address from it. An axis change also carries over to the
 * primary destination's output type, the opposite direction to
 * DestinationEdits::followOutputShape. For three-float parameters, tripleFloatParameters lists the
 * candidates, bindTripleFloat applies one, and isBoundToTripleFloat tells whether it is in effect.
 */
#include "shell/edits/ModuleRouteEdits.h"

#include "shell/edits/DestinationEdits.h"

namespace {
// Replaces whatever address the source had, a typed one included. Call it after the setting has
// changed, or the path describes the old one.
void followSource(ConnectionRoute &route)
{
    route.source.oscAddress = route.source.oscEquivalentPath();
}
} // namespace

namespace ModuleRouteEdits {
void setAudioMode(ConnectionRoute &route, AudioInteractionMode mode)
{
    route.source.audioMode = mode;
    followSource(route);
}

void setBeatSubdivision(ConnectionRoute &route, BeatTriggerSubdivision subdivision)
{
    route.source.beatSubdivision = subdivision;
    followSource(route);
}

void setLeapHand(ConnectionRoute &route, LeapHandSelection hand)
{
    route.source.leapHand = hand;
    followSource(route);
}

void setLeapJoint(ConnectionRoute &route, LeapInputJoint joint)
{
    route.source.leapJoint = joint;
    followSource(route);
}

void setLeapAxis(ConnectionRoute &route, LeapAxisSelection axis)
{
    route.source.leapAxis = axis;
    followSource(route);
    ConnectionDestination destination = route.primaryDestination();
    // The current type is passed in because a single axis changes only a vector type.
    destination.outputType = outputTypeAfterAxis(axis, destination.outputType);
    route.setPrimaryDestination(destination);
}

// The axis decides the type outright for XYZ and XY. Any other axis yields one value, so vec3f or
// vec2f falls back to float_, while a type that was no vector is kept.
OutputValueType outputTypeAfterAxis(LeapAxisSelection axis, OutputValueType before)
{
    switch (axis) {
    case LeapAxisSelection::xyz:
        return OutputValueType::vec3f;
    case LeapAxisSelection::xy:
        return OutputValueType::vec2f;
    default: {
        const bool vector = before == OutputValueType::vec3f || before == OutputValueType::vec2f;
        return vector ? OutputValueType::float_ : before;
    }
    }
}

QList<OSCQueryParser::SearchPair> tripleFloatParameters(const QList<OSCQueryServer> &servers)
{
    QList<OSCQueryParser::SearchPair> pairs;
    // The pairs keep server order, then parameter order within a server. The server's name travels
    // along because bindTripleFloat finds the target by it.
    for (const OSCQueryServer &server : servers) {
        for (const OSCQueryParameter &parameter : server.parameters) {
            if (parameter.isTripleFloat())
                pairs.append({ server.name, parameter });
        }
    }
    return pairs;
}

void bindTripleFloat(
    ConnectionRoute &route, const OSCQueryParser::SearchPair &pair, const QList<OSCTarget> &targets)
{
    // The axis is set before followSource so that the address is derived with XYZ in place.
    route.source.leapAxis = LeapAxisSelection::xyz;
    followSource(route);
    ConnectionDestination destination = route.primaryDestination();
    // A server without a target of the same name leaves the destination on its current target; the
    // binding goes ahead all the same.
    if (const std::optional<QUuid> targetID = DestinationEdits::targetNamed(targets, pair.server))
        destination.targetID = *targetID;
    destination.address = pair.parameter.path;
    destination.memo = pair.parameter.leaf();
    destination.outputType = OutputValueType::vec3f;
    // The range comes from effectiveRange(), not from the fallback rule of
    // DestinationEdits::pickParameter, and replaces both output bounds.
    const auto [low, high] = pair.parameter.effectiveRange();
    destination.outMin = low;
    destination.outMax = high;
    route.setPrimaryDestination(destination);
}

bool isBoundToTripleFloat(const ConnectionRoute &route, const OSCQueryParameter &parameter)
{
    // Both conditions must hold: moving the axis from XYZ to XY ends the binding even though the
    // address stays.
    return route.primaryDestination().address == parameter.path
        && route.source.leapAxis == LeapAxisSelection::xyz;
}
} // namespace ModuleRouteEdits
