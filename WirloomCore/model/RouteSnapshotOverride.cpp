/*
 * Reads and writes a partial set of route changes, keeping "absent" distinct from false or zero in
 * both directions.
 */
#include "RouteSnapshotOverride.h"

#include "JsonReader.h"

RouteSnapshotOverride RouteSnapshotOverride::read(JsonReader &reader)
{
    // Values are matched to fields by position, so this order must follow the declaration; swapped
    // outMin and outMax would still compile.
    return RouteSnapshotOverride {
        reader.optional<bool>(QStringLiteral("isEnabled")),
        reader.optional<double>(QStringLiteral("outMin")),
        reader.optional<double>(QStringLiteral("outMax")),
    };
}

Result<RouteSnapshotOverride> RouteSnapshotOverride::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

QJsonObject RouteSnapshotOverride::toJson() const
{
    QJsonObject object;
    if (isEnabled)
        object.insert(QStringLiteral("isEnabled"), *isEnabled);
    if (outMin)
        object.insert(QStringLiteral("outMin"), *outMin);
    if (outMax)
        object.insert(QStringLiteral("outMax"), *outMax);
    return object;
}
