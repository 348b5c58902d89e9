/*
 * Picks the texts shown for a device and hashes it; a blank alias counts as none.
 */
#include "MIDIDeviceDescriptor.h"

#include <QHashFunctions>

QString MIDIDeviceDescriptor::displayTitle() const
{
    const QString trimmedAlias = alias.trimmed();
    return trimmedAlias.isEmpty() ? name : trimmedAlias;
}

QString MIDIDeviceDescriptor::subtitle() const
{
    const QString trimmedAlias = alias.trimmed();
    // An alias equal to the name would show the same text twice.
    if (!trimmedAlias.isEmpty() && trimmedAlias != name)
        return name;
    return manufacturer.isEmpty() ? id : manufacturer;
}

size_t qHash(const MIDIDeviceDescriptor &device, size_t seed)
{
    // The extra flag tells a missing timestamp from a stored -1.0.
    return qHashMulti(seed, device.id, device.name, device.manufacturer, device.alias,
        device.isOnline, device.isEnabled, device.messageCount,
        device.lastSeenTimestamp.value_or(-1.0), device.lastSeenTimestamp.has_value());
}
