/*
 * Translates model values into flat JSON objects and keeps nothing between calls. What an entry
 * cannot tell by itself, such as its position or which id is active, comes from the caller. A
 * value that is absent keeps its key: a missing number becomes null and a missing text an empty
 * string, so readers find the same keys in each entry of a kind.
 */
#include "APIPayloads.h"

#include "model/JsonValues.h"
#include "model/ScalingCurve.h"
#include "model/SendFrequencyHz.h"
#include "model/SourceKind.h"

#include <QJsonArray>

namespace {
// Null keeps "no value" apart from zero: a parameter without a lower limit gives "min": null, one
// that starts at zero gives "min": 0.
QJsonValue numberOrNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
} // namespace

namespace APIPayloads {
QString activePresetName(const ConnectionDocument &document)
{
    // Only a missing preset brings the fallback; a preset whose name is empty gives the empty
    // name. The fallback text is not localized, so readers can compare against it in any interface
    // language.
    const auto preset = document.activeSnapshot();
    return preset ? preset->name : QStringLiteral("Default Mapping");
}

QJsonObject configurationEntry(
    const ConfigurationSlot &slot, qsizetype position, const QUuid &activeSlotID)
{
    // The port is the one stored in the slot's document, which need not be the port a receiver is
    // bound to. "active" compares ids, not positions, so reordering the setlist does not change
    // which entry is marked.
    return {
        { QStringLiteral("index"), position + 1 },
        { QStringLiteral("id"), JsonValues::uuidText(slot.id) },
        { QStringLiteral("title"), slot.title },
        { QStringLiteral("oscInputPort"), slot.document.oscInputPort },
        { QStringLiteral("routeCount"), slot.document.routes.size() },
        { QStringLiteral("active"), slot.id == activeSlotID },
    };
}

QJsonObject presetEntry(const ConnectionSnapshot &preset, qsizetype position,
    const std::optional<QUuid> &activeSnapshotID)
{
    // An empty optional equals no id, so without an active preset every entry says false. A preset
    // without a trigger has an empty "oscTriggerAddress".
    return {
        { QStringLiteral("index"), position + 1 },
        { QStringLiteral("id"), JsonValues::uuidText(preset.id) },
        { QStringLiteral("name"), preset.name },
        { QStringLiteral("oscTriggerAddress"), preset.oscTriggerAddress.value_or(QString()) },
        { QStringLiteral("valueCount"), preset.storedValues.size() },
        { QStringLiteral("active"), activeSnapshotID == preset.id },
    };
}

QJsonObject routeEntry(
    const ConnectionRoute &route, const ConnectionDocument &document, const LiveValues &live)
{
    // Further destinations of a route that fans out do not show in the entry.
    const ConnectionDestination destination = route.primaryDestination();
    // The lookup goes by id within the given document, so pass the document that holds the route;
    // an id it does not find leaves "target" empty and the rest of the entry intact.
    const auto target = document.target(destination.targetID);
    // Input and output fall back separately, and the test is for presence, not for a value other
    // than zero. With a live input of 0, no live output, and stored values 64 and 0.5, the entry
    // gives 0 and 0.5.
    return {
        { QStringLiteral("id"), JsonValues::uuidText(route.id) },
        { QStringLiteral("enabled"), route.isEnabled },
        { QStringLiteral("sourceKind"), rawValue(route.source.kind) },
        { QStringLiteral("device"), route.source.deviceID },
        { QStringLiteral("channel"), route.source.midiChannel },
        { QStringLiteral("number"), route.source.midiNumber },
        { QStringLiteral("sourcePath"), route.source.oscEquivalentPath() },
        { QStringLiteral("target"), target ? target->displayTitle() : QString() },
        { QStringLiteral("address"), destination.address },
        { QStringLiteral("memo"), destination.memo },
        { QStringLiteral("inMin"), destination.inMin },
        { QStringLiteral("inMax"), destination.inMax },
        { QStringLiteral("cap"), destination.cap },
        { QStringLiteral("outMin"), destination.outMin },
        { QStringLiteral("outMax"), destination.outMax },
        { QStringLiteral("curve"), rawValue(destination.curve) },
        { QStringLiteral("sendRateHz"), hertz(route.sendRateHz) },
        { QStringLiteral("lastInput"),
            numberOrNull(live.lastInput ? live.lastInput : route.lastInputValue) },
        { QStringLiteral("lastOutput"),
            numberOrNull(live.lastOutput ? live.lastOutput : route.lastOutputValue) },
    };
}

QJsonObject serverEntry(const OSCQueryServer &server)
{
    // Gives the number of parameters, not the parameters: those have entries of their own, from
    // `parameterEntry`.
    return {
        { QStringLiteral("name"), server.name },
        { QStringLiteral("oscHost"), server.oscHost },
        { QStringLiteral("oscPort"), server.oscPort },
        { QStringLiteral("parameterCount"), server.parameters.size() },
    };
}

QJsonObject parameterEntry(const QString &serverName, const OSCQueryParameter &parameter)
{
    // The server's name is repeated in each entry, so parameters of several servers can share one
    // list and still be told apart. Either limit can be null without the other.
    return {
        { QStringLiteral("server"), serverName },
        { QStringLiteral("path"), parameter.path },
        { QStringLiteral("typeTag"), parameter.typeTag },
        { QStringLiteral("min"), numberOrNull(parameter.min) },
        { QStringLiteral("max"), numberOrNull(parameter.max) },
        { QStringLiteral("description"), parameter.description },
    };
}

QJsonObject deviceEntry(const MIDIDeviceDescriptor &device)
{
    // "online" and "enabled" are independent: switching a device's events off leaves its online
    // state as it was.
    return {
        { QStringLiteral("id"), device.id },
        { QStringLiteral("name"), device.name },
        { QStringLiteral("alias"), device.alias },
        { QStringLiteral("online"), device.isOnline },
        { QStringLiteral("enabled"), device.isEnabled },
        { QStringLiteral("messages"), device.messageCount },
    };
}

QJsonObject help(const Ports &ports)
{
    // A hand-written list of example requests, not derived from the code that answers them: an
    // endpoint added or renamed there has to be changed here too. The raw strings keep the quotes
    // of the JSON bodies readable.
    const QJsonArray endpoints {
        QStringLiteral("GET /v1/state"),
        QStringLiteral("GET /v1/presets"),
        QStringLiteral(R"(POST /v1/preset {"preset":"Nuit"})"),
        QStringLiteral(R"(POST /v1/config {"config":"Velisse Brumel"})"),
        QStringLiteral("GET /v1/routes"),
        QStringLiteral(R"(POST /v1/trigger {"route":"/midi/cc0/1","value":64})"),
        QStringLiteral(R"(POST /v1/routes {"address":"/setCurrentToolSize","number":0})"),
        QStringLiteral("GET /v1/oscquery?q=toolSize"),
        QStringLiteral("GET /v1/devices"),
        QStringLiteral("GET /v1/snapshot.png?view=routes"),
    };
    return {
        { QStringLiteral("app"), QStringLiteral("Wirloom") },
        { QStringLiteral("httpPort"), ports.http },
        { QStringLiteral("routingOSCPort"), ports.routingOSC },
        { QStringLiteral("controlOSCPort"), ports.controlOSC },
        { QStringLiteral("endpoints"), endpoints },
    };
}
} // namespace APIPayloads
