/*
 * Derives a MIDI device's title and subtitle from its fields, and converts the device to and from
 * JSON. read() and toJson() share the same eight keys, so a key renamed in one must be renamed in
 * the other. fromJson() runs read() on a reader of its own.
 */
#include "protocols/midi/MIDIDeviceDescriptor.h"

#include "model/JsonReader.h"

#include <QHashFunctions>

QString MIDIDeviceDescriptor::displayTitle() const
{
    const QString trimmedAlias = alias.trimmed();
    return trimmedAlias.isEmpty() ? name : trimmedAlias;
}

QString MIDIDeviceDescriptor::subtitle() const
{
    const QString trimmedAlias = alias.trimmed();
    // An alias " Pad " over the name "Pad" fails this test, so the subtitle doesn't repeat the
    // title.
    if (!trimmedAlias.isEmpty() && trimmedAlias != name)
        return name;
    return manufacturer.isEmpty() ? id : manufacturer;
}

MIDIDeviceDescriptor MIDIDeviceDescriptor::read(JsonReader &reader)
{
    MIDIDeviceDescriptor device;
    device.id = reader.required<QString>(QStringLiteral("id"));
    device.name = reader.required<QString>(QStringLiteral("name"));
    device.manufacturer = reader.required<QString>(QStringLiteral("manufacturer"));
    device.alias = reader.required<QString>(QStringLiteral("alias"));
    device.isOnline = reader.required<bool>(QStringLiteral("isOnline"));
    device.isEnabled = reader.required<bool>(QStringLiteral("isEnabled"));
    device.messageCount = reader.required<qint64>(QStringLiteral("messageCount"));
    device.lastSeenTimestamp = reader.optional<double>(QStringLiteral("lastSeenTimestamp"));
    return device;
}

Result<MIDIDeviceDescriptor> MIDIDeviceDescriptor::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    MIDIDeviceDescriptor device = read(reader);
    // read() returns a plain device, so success or failure is settled here.
    return reader.finish(std::move(device));
}

QJsonObject MIDIDeviceDescriptor::toJson() const
{
    QJsonObject object { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("manufacturer"), manufacturer }, { QStringLiteral("alias"), alias },
        { QStringLiteral("isOnline"), isOnline }, { QStringLiteral("isEnabled"), isEnabled },
        { QStringLiteral("messageCount"), messageCount } };
    // A device never seen gets no key at all, which read() accepts as none.
    if (lastSeenTimestamp)
        object.insert(QStringLiteral("lastSeenTimestamp"), *lastSeenTimestamp);
    return object;
}

size_t qHash(const MIDIDeviceDescriptor &device, size_t seed)
{
    // Covers the fields that equality compares; has_value() separates a missing timestamp from a
    // stored -1.0.
    return qHashMulti(seed, device.id, device.name, device.manufacturer, device.alias,
        device.isOnline, device.isEnabled, device.messageCount,
        device.lastSeenTimestamp.value_or(-1.0), device.lastSeenTimestamp.has_value());
}
