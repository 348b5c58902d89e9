// MIDI device identity: stage names for devices, and moving routes from one device to another.
#include "ConnectionController.h"
#include "model/Localization.h"

// Keeps device names and MIDI route sources in the open document: each method edits a copy and
// hands it back whole through setDocument. An alias is stored under the device ID and then copied
// onto the first listed device whose ID or name matches, so a device that isn't listed still keeps
// its alias in the document. A blank alias removes the entry.
void ConnectionController::setDeviceAlias(const QString &deviceID, const QString &alias)
{
    const QString trimmed = alias.trimmed();
    ConnectionDocument edited = document();
    if (trimmed.isEmpty())
        edited.deviceAliases.remove(deviceID);
    else
        edited.deviceAliases.insert(deviceID, trimmed);
    setDocument(edited);
    const auto device = std::find_if(
        m_midiDevices.begin(), m_midiDevices.end(), [&](const MIDIDeviceDescriptor &candidate) {
            return candidate.id == deviceID || candidate.name == deviceID;
        });
    if (device == m_midiDevices.end())
        return;
    device->alias = trimmed;
    emit midiDevicesChanged();
}

int ConnectionController::reassignDevice(const QString &from, const QString &to)
{
    ConnectionDocument edited = document();
    int count = 0;
    for (ConnectionRoute &route : edited.routes) {
        if (!isMIDI(route.source.kind))
            continue;
        // A `from` of "*" takes in every MIDI route, whatever its device, not just those whose
        // source is "*" itself.
        if (from == QLatin1String("*") || route.source.deviceID == from) {
            route.source.deviceID = to;
            ++count;
        }
    }
    setDocument(edited);
    const QString quote = QStringLiteral("\"");
    const QString countText = QString::number(count);
    setStatusMessage(L(countText + QStringLiteral(" routes réassignées de « ") + from
            + QStringLiteral(" » vers « ") + to + QStringLiteral(" »"),
        QStringLiteral("Reassigned ") + countText + QStringLiteral(" routes from ") + quote + from
            + quote + QStringLiteral(" to ") + quote + to + quote));
    return count;
}
