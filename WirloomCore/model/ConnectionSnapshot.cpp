/*
 * Converts a preset to and from JSON. Both maps are rebuilt as JSON containers: stored values
 * become an object keyed by path, while route overrides become a flat array. Reading goes through
 * a JsonReader shared with the nested overrides.
 */
#include "ConnectionSnapshot.h"

#include "JsonReader.h"
#include "JsonValues.h"

#include <QJsonArray>

ConnectionSnapshot ConnectionSnapshot::read(JsonReader &reader)
{
    ConnectionSnapshot snapshot;
    snapshot.id = reader.required<QUuid>(QStringLiteral("id"));
    snapshot.name = reader.required<QString>(QStringLiteral("name"));
    snapshot.oscTriggerAddress = reader.optional<QString>(QStringLiteral("oscTriggerAddress"));
    // Required even when empty: a preset without stored values must still carry an empty object.
    snapshot.storedValues = reader.required<QMap<QString, double>>(QStringLiteral("storedValues"));
    snapshot.routeOverrides
        = reader.required<QMap<QUuid, RouteSnapshotOverride>>(QStringLiteral("routeOverrides"));
    snapshot.sendValuesOnRecall = reader.required<bool>(QStringLiteral("sendValuesOnRecall"));
    return snapshot;
}

Result<ConnectionSnapshot> ConnectionSnapshot::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

QJsonObject ConnectionSnapshot::toJson() const
{
    QJsonObject values;
    for (auto it = storedValues.begin(); it != storedValues.end(); ++it)
        values.insert(it.key(), it.value());
    // Each override takes two elements, the id text and then its object, so three overrides give
    // six elements. The pairs must stay adjacent and in this order.
    QJsonArray overrides;
    for (auto it = routeOverrides.begin(); it != routeOverrides.end(); ++it) {
        overrides.append(JsonValues::uuidText(it.key()));
        overrides.append(it.value().toJson());
    }
    QJsonObject object {
        { QStringLiteral("id"), JsonValues::uuidText(id) },
        { QStringLiteral("name"), name },
        { QStringLiteral("storedValues"), values },
        { QStringLiteral("routeOverrides"), overrides },
        { QStringLiteral("sendValuesOnRecall"), sendValuesOnRecall },
    };
    // Left out when unset, so an absent trigger address stays distinct from an empty one.
    if (oscTriggerAddress)
        object.insert(QStringLiteral("oscTriggerAddress"), *oscTriggerAddress);
    return object;
}
