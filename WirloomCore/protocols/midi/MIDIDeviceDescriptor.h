#pragma once

#include "model/LocalizedError.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class JsonReader;

// A MIDI source as the system lists it, with the user's alias and the traffic seen from it.
struct MIDIDeviceDescriptor {
    // The display name for devices found by a scan.
    QString id;
    QString name;
    // Empty when the MIDI service gives none.
    QString manufacturer;
    // Empty when none.
    QString alias;
    bool isOnline = false;
    // False drops the device's events in the MIDI ingress.
    bool isEnabled = true;
    qint64 messageCount = 0;
    // Seconds since 1970-01-01 of the last event; none when never seen.
    std::optional<double> lastSeenTimestamp;

    // The trimmed alias, or the name when the alias is blank.
    QString displayTitle() const;
    // The name under an alias that differs from it, else the manufacturer, else the id.
    QString subtitle() const;

    // Strict: every key but "lastSeenTimestamp" is required.
    static MIDIDeviceDescriptor read(JsonReader &reader);
    static Result<MIDIDeviceDescriptor> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    bool operator==(const MIDIDeviceDescriptor &) const = default;
};

size_t qHash(const MIDIDeviceDescriptor &device, size_t seed = 0);
