#pragma once

#include "SourceKind.h"

#include <QString>

// One named channel of a sensor or audio module, with the range its values lie in by default.
struct SensorChannelDescriptor {
    SourceKind kind = SourceKind::gamepad;
    QString path;
    // In the interface language current when the catalog table was built.
    QString title;
    QString subtitle;
    double defaultMin = 0.0;
    double defaultMax = 1.0;

    const QString &id() const { return path; }
    bool operator==(const SensorChannelDescriptor &) const = default;
};
