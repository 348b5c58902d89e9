/*
 * Builds starting routes and destinations for the sheet's modules from fixed values per kind.
 * draft takes a shape from draftShape and lays it over the neutral destination of unitDestination.
 * addedDestination starts from the same neutral destination but picks its own address, memo and
 * type, and takes its target from the document.
 */
#include "ModuleDraftRoutes.h"

namespace {
// The text fields point at string literals, so copying a shape copies only pointers and the text
// outlives it.
struct DraftShape {
    const char *label;
    const char *deviceID;
    const char *sourceAddress;
    LeapAxisSelection axis;
    const char *destinationAddress;
    const char *memo;
    OutputValueType outputType;
};

DraftShape draftShape(SourceKind kind)
{
    switch (kind) {
    case SourceKind::audio:
        return { "#audio", "*", "/audio/level", LeapAxisSelection::x, "", "",
            OutputValueType::float_ };
    case SourceKind::beatDetector:
        return { "#beat", "Beat Detector", "/beat/pulse", LeapAxisSelection::x, "", "",
            OutputValueType::bool_ };
    default:
        return { "#leap3d", "Leap Motion", "/leap/right/index/xyz", LeapAxisSelection::xyz,
            "/setCurrentToolPosition", "Position 3D (fff)", OutputValueType::vec3f };
    }
}

// Maps 0…1 onto 0…1 along a linear curve, with no target. Both callers set the address and output
// type afterwards.
ConnectionDestination unitDestination()
{
    ConnectionDestination destination;
    destination.actionKind = RouteActionKind::oscMessage;
    destination.targetID.reset();
    destination.inMin = 0.0;
    destination.inMax = 1.0;
    destination.outMin = 0.0;
    destination.outMax = 1.0;
    destination.cap = false;
    destination.curve = ScalingCurve::linear;
    return destination;
}
} // namespace

namespace ModuleDraftRoutes {
ConnectionRoute draft(SourceKind kind)
{
    const DraftShape shape = draftShape(kind);
    // Has to agree with the default case of draftShape, which hands out the hand-tracking values.
    // Without this line a kind with no route list would keep its own kind beside a hand-tracking
    // address.
    const SourceKind draftKind = hasRouteList(kind) ? kind : SourceKind::leapMotion;
    ConnectionRoute route;
    route.label = QString::fromUtf8(shape.label);
    route.source = ConnectionSource::make(
        draftKind, QString::fromUtf8(shape.deviceID), 1, 0, QString::fromUtf8(shape.sourceAddress));
    // The call to make passes no axis, so it is set afterwards.
    route.source.leapAxis = shape.axis;
    ConnectionDestination destination = unitDestination();
    destination.address = QString::fromUtf8(shape.destinationAddress);
    destination.memo = QString::fromUtf8(shape.memo);
    destination.outputType = shape.outputType;
    route.destinations = { destination };
    return route;
}

ConnectionDestination addedDestination(SourceKind kind, const ConnectionDocument &document)
{
    ConnectionDestination destination = unitDestination();
    // Without targets the id stays unset, as unitDestination left it; first() must not be called
    // on an empty list.
    if (!document.targets.isEmpty())
        destination.targetID = document.targets.first().id;
    switch (kind) {
    case SourceKind::beatDetector:
        // A draft of this kind has an empty address, whereas an added route starts on this one.
        destination.address = QStringLiteral("/emitter/active");
        destination.memo = QStringLiteral("active");
        destination.outputType = OutputValueType::bool_;
        break;
    case SourceKind::leapMotion:
        destination.address = QStringLiteral("/setCurrentToolPosition");
        destination.memo = QStringLiteral("Position 3D (fff)");
        destination.outputType = OutputValueType::vec3f;
        break;
    default:
        destination.address.clear();
        destination.outputType = OutputValueType::float_;
        break;
    }
    return destination;
}

bool hasRouteList(SourceKind kind)
{
    return kind == SourceKind::audio || kind == SourceKind::beatDetector
        || kind == SourceKind::leapMotion;
}
} // namespace ModuleDraftRoutes
