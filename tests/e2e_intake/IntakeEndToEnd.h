#pragma once

// The built program on a show file, with every port private, and liblo's oscdump as the target
// that receives what it routes.
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "OSCTools.h"
#include "RunningWirloom.h"
#include "TestRecords.h"
#include "model/ConnectionDocument.h"

// A route from the source to `address` on the target, 0…1 to 0…1, at the highest send rate.
inline ConnectionRoute routeTo(const OSCTarget &target, const ConnectionSource &source,
    const QString &address, OutputValueType type = OutputValueType::float_)
{
    ConnectionRoute route = makeRoute(source, { oscDestination(target, address, type) });
    route.sendRateHz = SendFrequencyHz::hz240;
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
