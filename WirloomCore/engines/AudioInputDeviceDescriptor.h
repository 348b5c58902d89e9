#pragma once

#include <QList>
#include <QString>
#include <optional>

// One audio input the engine can capture. `audioDeviceID` is the device's position in the
// platform's list plus one, so that 0 keeps meaning "the system default input".
struct AudioInputDeviceDescriptor {
    QString id;
    quint32 audioDeviceID = 0;
    QString name;

    bool operator==(const AudioInputDeviceDescriptor &) const = default;
};

namespace AudioInputDevices {
// Documents store this name for the "no device" entry, so it never changes.
QString fallbackDeviceName();
AudioInputDeviceDescriptor fallbackDevice();
AudioInputDeviceDescriptor descriptor(quint32 audioDeviceID, const QString &name);

// The order of the device picker: the default input first, network (NDI) inputs last, the rest by
// name with numbers compared by value. An empty list becomes the single fallback entry.
QList<AudioInputDeviceDescriptor> ordered(
    QList<AudioInputDeviceDescriptor> devices, quint32 defaultDeviceID);

// Devices come and go and their numbers shift, so a stored key is matched by name first.
std::optional<AudioInputDeviceDescriptor> matching(
    const QList<AudioInputDeviceDescriptor> &devices, const QString &key);
} // namespace AudioInputDevices
