#pragma once

#include "model/SourceKind.h"

#include <QString>

// One parsed MIDI channel message.
struct MIDIIncomingEvent {
    // The source device's identifier (its display name) and display name.
    QString deviceID;
    QString deviceName;
    // One of the four MIDI kinds.
    SourceKind kind = SourceKind::midiCC;
    // 1…16.
    int channel = 1;
    // Controller, note or program number 0…127; 0 for the pitch wheel.
    int number = 0;
    // 0…127, except the pitch wheel: 0…1.
    double value = 0.0;

    // Clamps the channel into 1…16 and the number into 0…127; keeps the value as given.
    static MIDIIncomingEvent make(const QString &deviceID, const QString &deviceName,
        SourceKind kind, int channel, int number, double value);

    bool operator==(const MIDIIncomingEvent &) const = default;
};
