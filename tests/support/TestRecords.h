#pragma once

// The records tests build documents and catalogues from: OSCQuery parameters, OSC targets,
// sources, destinations and routes. Each builder takes what a test usually varies and leaves the
// rest at the record's own default, so that a test states only what it checks.
#include "model/ConnectionDocument.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <optional>

// A parameter of an OSCQuery server's namespace: a float without range unless told otherwise.
inline OSCQueryParameter parameter(const QString &path,
    const QString &typeTag = QStringLiteral("f"), std::optional<double> min = std::nullopt,
    std::optional<double> max = std::nullopt)
{
    OSCQueryParameter result;
    result.path = path;
    result.typeTag = typeTag;
    result.min = min;
    result.max = max;
    return result;
}

// A target by its name, with no host or port unless given.
inline OSCTarget target(
    const QString &name, const QString &host = {}, quint16 port = 0, qint64 index = 1)
{
    OSCTarget result;
    result.index = index;
    result.name = name;
    result.host = host;
    result.port = port;
    return result;
}

// A target on this machine's loopback, where a test's own socket receives.
inline OSCTarget localTarget(quint16 port, const QString &name = QStringLiteral("Sink"))
{
    return target(name, QStringLiteral("127.0.0.1"), port);
}

inline ConnectionDestination oscDestination(const OSCTarget &target, const QString &address,
    OutputValueType type = OutputValueType::float_, double inMin = 0, double inMax = 1,
    double outMin = 0, double outMax = 1)
{
    ConnectionDestination destination;
    destination.targetID = target.id;
    destination.address = address;
    destination.outputType = type;
    destination.inMin = inMin;
    destination.inMax = inMax;
    destination.outMin = outMin;
    destination.outMax = outMax;
    return destination;
}

inline ConnectionRoute makeRoute(
    const ConnectionSource &source, QList<ConnectionDestination> destinations)
{
    ConnectionRoute route;
    route.source = source;
    route.destinations = std::move(destinations);
    return route;
}

inline ConnectionSource oscSource(const QString &address, int argumentIndex = 0)
{
    ConnectionSource source
        = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, address);
    source.oscArgumentIndex = argumentIndex;
    return source;
}

inline ConnectionSource ccSource(
    int channel, int controller, const QString &device = QStringLiteral("*"))
{
    return ConnectionSource::make(
        SourceKind::midiCC, device, channel, controller, QStringLiteral("/fader/1"));
}

// A route without destinations from a source of `kind` on `device` (channel 1): what the device
// and kind rules (summaries, reassignment, filters) look at.
inline ConnectionRoute routeOfKind(SourceKind kind, const QString &device = QStringLiteral("*"),
    int number = 7, const QString &address = QStringLiteral("/in"))
{
    return makeRoute(ConnectionSource::make(kind, device, 1, number, address), {});
}

inline ConnectionDocument documentWith(QList<OSCTarget> targets, QList<ConnectionRoute> routes)
{
    ConnectionDocument document;
    document.name = QStringLiteral("Test");
    document.targets = std::move(targets);
    document.routes = std::move(routes);
    return document;
}
