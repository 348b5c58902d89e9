#pragma once

#include "model/SourceKind.h"

#include <QString>

// One value of a sensor channel, as every input engine hands it to the routing controller.
struct SensorIncomingEvent {
    SourceKind kind {};
    // The module's device key (a gamepad family, "Leap Motion", "MediaPipe", an audio device).
    QString deviceID;
    QString deviceName;
    // The channel path: the same text as the sensor catalog row and the source's OSC-equivalent
    // path.
    QString path;
    double value = 0;

    bool operator==(const SensorIncomingEvent &) const = default;
};
