#pragma once

#include "model/ConfigurationSlot.h"
#include "model/ConnectionDocument.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"
#include "protocols/oscquery/OSCQueryParameter.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// The JSON objects the HTTP API answers its read requests with, one builder per entry kind. The
// command line, the MCP proxy and scripts read them as they are: keys and value types are fixed.
namespace APIPayloads {
inline constexpr int maxParameterEntries = 60;

// The name of the document's active preset, or "Default Mapping" when it has none.
QString activePresetName(const ConnectionDocument &document);

// `position` counts from 0; the entry's "index" counts from 1.
QJsonObject configurationEntry(
    const ConfigurationSlot &slot, qsizetype position, const QUuid &activeSlotID);
QJsonObject presetEntry(const ConnectionSnapshot &preset, qsizetype position,
    const std::optional<QUuid> &activeSnapshotID);

// The route and its primary destination; the live values are the route's telemetry, which
// take precedence over the route's stored ones.
struct LiveValues {
    std::optional<double> lastInput;
    std::optional<double> lastOutput;
};
QJsonObject routeEntry(
    const ConnectionRoute &route, const ConnectionDocument &document, const LiveValues &live);

QJsonObject serverEntry(const OSCQueryServer &server);
QJsonObject parameterEntry(const QString &serverName, const OSCQueryParameter &parameter);
QJsonObject deviceEntry(const MIDIDeviceDescriptor &device);

struct Ports {
    quint16 http = 0;
    quint16 routingOSC = 0;
    quint16 controlOSC = 0;
};
QJsonObject help(const Ports &ports);
} // namespace APIPayloads
