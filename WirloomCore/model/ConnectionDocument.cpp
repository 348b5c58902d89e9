/*
 * Holds the operations on a whole configuration: looking up targets and presets, comparing while
 * ignoring run-time values, and converting to JSON objects or file text. The text functions wrap
 * the object functions, which hand each nested record to its own type. Failures travel back as a
 * LocalizedError inside Result, so callers must test a result before using its value.
 */
#include "ConnectionDocument.h"

#include "JsonReader.h"
#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {
// Serves record types whose toJson() cannot fail, since its return value is appended directly.
// List order is kept, which matters because the first target and the first preset act as defaults.
template <typename Record> QJsonArray arrayOf(const QList<Record> &records)
{
    QJsonArray array;
    for (const auto &record : records)
        array.append(record.toJson());
    return array;
}
} // namespace

QString ConnectionDocument::untitledName()
{
    return L(QStringLiteral("Sans titre"), QStringLiteral("Untitled"));
}

std::optional<OSCTarget> ConnectionDocument::target(const std::optional<QUuid> &id) const
{
    // A missing identifier falls back to the first target, but an unknown one must not: messages
    // would then go to a target the route never named.
    if (!id)
        return targets.isEmpty() ? std::nullopt : std::optional(targets.first());
    for (const auto &target : targets) {
        if (target.id == *id)
            return target;
    }
    return std::nullopt;
}

std::optional<ConnectionSnapshot> ConnectionDocument::activeSnapshot() const
{
    // Same rule as target(): only an unset identifier falls back to the first preset. An
    // identifier left over from a deleted preset gives none.
    if (!activeSnapshotID)
        return snapshots.isEmpty() ? std::nullopt : std::optional(snapshots.first());
    for (const auto &snapshot : snapshots) {
        if (snapshot.id == *activeSnapshotID)
            return snapshot;
    }
    return std::nullopt;
}

ConnectionDocument ConnectionDocument::strippedOfTelemetry() const
{
    // Works on a copy, so the live document keeps its meter values.
    ConnectionDocument document = *this;
    for (auto &route : document.routes)
        route = route.strippedOfTelemetry();
    return document;
}

bool ConnectionDocument::isStructurallyEqual(const ConnectionDocument &other) const
{
    // Compared in place: every edit of a large document is checked, and copying it twice cost
    // more than the edit.
    if (!std::equal(routes.cbegin(), routes.cend(), other.routes.cbegin(), other.routes.cend(),
            [](const ConnectionRoute &left, const ConnectionRoute &right) {
                return left.isStructurallyEqual(right);
            }))
        return false;
    // The routes already match, so taking the other list leaves the defaulted comparison to decide
    // on all remaining fields. A field added to the struct is thus compared without a change here.
    ConnectionDocument aligned = *this;
    aligned.routes = other.routes;
    return aligned == other;
}

ConnectionDocument ConnectionDocument::read(JsonReader &reader)
{
    ConnectionDocument d;
    // The braces give the fallback the field's own type, qint64, instead of int.
    d.version = reader.value(QStringLiteral("version"), qint64 { 1 });
    // The fallback name is made at reading time, so it follows the interface language of that
    // moment.
    d.name = reader.value(QStringLiteral("name"), untitledName());
    d.oscInputPort = reader.value(QStringLiteral("oscInputPort"), kWirloomDefaultRoutingOSCPort);
    d.oscInputEnabled = reader.value(QStringLiteral("oscInputEnabled"), true);
    d.targets = reader.value(QStringLiteral("targets"), QList<OSCTarget> {});
    d.routes = reader.value(QStringLiteral("routes"), QList<ConnectionRoute> {});
    d.snapshots = reader.value(QStringLiteral("snapshots"), QList<ConnectionSnapshot> {});
    // Stays empty when the key is absent, which activeSnapshot() takes as the first preset.
    d.activeSnapshotID = reader.optional<QUuid>(QStringLiteral("activeSnapshotID"));
    d.deviceAliases = reader.value(QStringLiteral("deviceAliases"), QMap<QString, QString> {});
    d.inputConfig = reader.value(QStringLiteral("inputConfig"), InputSourcesConfiguration {});
    return d;
}

Result<ConnectionDocument> ConnectionDocument::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}

Result<QJsonObject> ConnectionDocument::toJson() const
{
    QJsonObject aliases;
    for (auto it = deviceAliases.begin(); it != deviceAliases.end(); ++it)
        aliases.insert(it.key(), it.value());
    QJsonObject object {
        { QStringLiteral("version"), version },
        { QStringLiteral("name"), name },
        { QStringLiteral("oscInputPort"), oscInputPort },
        { QStringLiteral("oscInputEnabled"), oscInputEnabled },
        { QStringLiteral("targets"), arrayOf(targets) },
        { QStringLiteral("routes"), arrayOf(routes) },
        { QStringLiteral("snapshots"), arrayOf(snapshots) },
        { QStringLiteral("deviceAliases"), aliases },
        { QStringLiteral("inputConfig"), inputConfig.toJson() },
    };
    if (activeSnapshotID)
        object.insert(QStringLiteral("activeSnapshotID"), JsonValues::uuidText(*activeSnapshotID));
    // JSON has no form for NaN or infinity. The check comes last so that it covers the finished
    // object, with the numbers of the nested records.
    return JsonValues::checkedFinite(object);
}

Result<ConnectionDocument> ConnectionDocument::fromJsonText(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    // Syntax errors stop here with the parser's message and offset in both languages; errors of
    // content come from fromJson().
    if (error.error != QJsonParseError::NoError) {
        return LocalizedError { QStringLiteral("JSON illisible : %1 (position %2)")
                                    .arg(error.errorString())
                                    .arg(error.offset),
            QStringLiteral("unreadable JSON: %1 (offset %2)")
                .arg(error.errorString())
                .arg(error.offset) };
    }
    // A parsed text may have an array at its root. It is passed on as an array, not turned into an
    // empty object, which the lenient read() would accept as a document full of defaults.
    return fromJson(json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array()));
}

Result<QByteArray> ConnectionDocument::toJsonText() const
{
    const auto object = toJson();
    if (!object)
        return object.error();
    return QJsonDocument(object.value()).toJson(QJsonDocument::Indented);
}
