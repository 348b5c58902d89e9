/*
 * Builds events with out-of-range integers moved to the nearest limit: channel 0 becomes 1, number
 * 200 becomes 127.
 */
#include "protocols/midi/MIDIIncomingEvent.h"

#include <algorithm>

MIDIIncomingEvent MIDIIncomingEvent::make(const QString &deviceID, const QString &deviceName,
    SourceKind kind, int channel, int number, double value)
{
    return MIDIIncomingEvent { deviceID, deviceName, kind, std::clamp(channel, 1, 16),
        std::clamp(number, 0, 127), value };
}
