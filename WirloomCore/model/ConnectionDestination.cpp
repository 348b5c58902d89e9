/*
 * Scales a route's value into one output value and converts a destination to and from JSON.
 * Reading goes from fromJson() through read(), which takes each field from a shared JsonReader,
 * and toJson() writes the same keys back. The scaling itself is left to ScalingCurves, fed with
 * the ranges, cap flag and curve held here.
 */
#include "ConnectionDestination.h"

#include "JsonReader.h"
#include "JsonValues.h"

#include <QJsonArray>
#include <utility>

double ConnectionDestination::computeOutput(double value) const
{
    return ScalingCurves::map(value, inMin, inMax, cap, outMin, outMax, curve);
}

void ConnectionDestination::invertOutputRange()
{
    // Swapping the bounds reverses the direction without touching the curve: 0…1 becomes 1…0 and
    // isInverted() turns true. A second call restores the range, and equal bounds stay as they
    // are.
    std::swap(outMin, outMax);
}

ConnectionDestination ConnectionDestination::read(JsonReader &reader)
{
    // The member defaults only fill the object until the lookups below overwrite them; they are
    // not fallbacks for missing keys.
    ConnectionDestination destination;
    destination.id = reader.required<QUuid>(QStringLiteral("id"));
    destination.actionKind = reader.required<RouteActionKind>(QStringLiteral("actionKind"));
    // Absence has a meaning here, the document's first target, so this key alone is optional.
    destination.targetID = reader.optional<QUuid>(QStringLiteral("targetID"));
    destination.address = reader.required<QString>(QStringLiteral("address"));
    destination.memo = reader.required<QString>(QStringLiteral("memo"));
    destination.outputType = reader.required<OutputValueType>(QStringLiteral("outputType"));
    destination.inMin = reader.required<double>(QStringLiteral("inMin"));
    destination.inMax = reader.required<double>(QStringLiteral("inMax"));
    destination.cap = reader.required<bool>(QStringLiteral("cap"));
    destination.outMin = reader.required<double>(QStringLiteral("outMin"));
    destination.outMax = reader.required<double>(QStringLiteral("outMax"));
    destination.curve = reader.required<ScalingCurve>(QStringLiteral("curve"));
    destination.fixedArguments = reader.required<QList<QString>>(QStringLiteral("fixedArguments"));
    return destination;
}

Result<ConnectionDestination> ConnectionDestination::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

QJsonObject ConnectionDestination::toJson() const
{
    QJsonObject object {
        { QStringLiteral("id"), JsonValues::uuidText(id) },
        { QStringLiteral("actionKind"), vocabularyToJson(actionKind) },
        { QStringLiteral("address"), address },
        { QStringLiteral("memo"), memo },
        { QStringLiteral("outputType"), vocabularyToJson(outputType) },
        { QStringLiteral("inMin"), inMin },
        { QStringLiteral("inMax"), inMax },
        { QStringLiteral("cap"), cap },
        { QStringLiteral("outMin"), outMin },
        { QStringLiteral("outMax"), outMax },
        { QStringLiteral("curve"), vocabularyToJson(curve) },
        { QStringLiteral("fixedArguments"), QJsonArray::fromStringList(fixedArguments) },
    };
    // Written only when set, so that a destination following the first target still does so after
    // a reload.
    if (targetID)
        object.insert(QStringLiteral("targetID"), JsonValues::uuidText(*targetID));
    return object;
}
