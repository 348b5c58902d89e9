#pragma once

// The built program on a show file, with every port private, and liblo's oscdump as the target
// that receives what it routes.
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "OSCTools.h"
#include "RunningWirloom.h"
#include "model/ConnectionDocument.h"

inline OSCTarget sinkTarget(quint16 port)
{
    OSCTarget target;
    target.index = 1;
    target.name = QStringLiteral("Sink");
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    return target;
}

// A route from the source to `address` on the target, 0…1 to 0…1, at the highest send rate.
inline ConnectionRoute routeTo(const OSCTarget &target, const ConnectionSource &source,
    const QString &address, OutputValueType type = OutputValueType::float_)
{
    ConnectionRoute route;
    route.source = source;
    route.sendRateHz = SendFrequencyHz::hz240;
    ConnectionDestination destination;
    destination.targetID = target.id;
    destination.address = address;
    destination.outputType = type;
    destination.inMin = 0;
    destination.inMax = 1;
    destination.outMin = 0;
    destination.outMax = 1;
    route.destinations = { destination };
    return route;
}

// Writes the document as the show file and starts Wirloom on it; true once it listens.
inline bool startOn(RunningWirloom &wirloom, const ConnectionDocument &document,
    const QProcessEnvironment &extra = {})
{
    const QString show
        = wirloom.writeFile(QStringLiteral("show.wirloom"), document.toJsonText().value());
    return wirloom.start({ show }, extra);
}
