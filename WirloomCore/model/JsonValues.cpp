/*
 * Turns identifiers and JSON objects into text under strict rules, and reads identifiers back.
 * Writing goes through a gate: text calls checkedFinite, which uses the recursive
 * firstNonFinitePath to find a bad number and reports its path in both languages. Nothing is
 * serialised once such a number is found.
 */
#include "JsonValues.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace JsonValues {
QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    // QUuid::fromString also takes braces and other forms; only the bare 36 characters are valid.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

std::optional<QString> firstNonFinitePath(const QJsonValue &json)
{
    if (json.isDouble() && !std::isfinite(json.toDouble()))
        return QString();
    // Joins a key to the path found below it. For {"a":[1,{"b":NaN}]} the steps give "b", then
    // "[1].b", then "a[1].b": a dot goes before a key but not before a bracket or an empty rest.
    const auto nested = [](const QString &key, const QString &rest) {
        return rest.isEmpty() || rest.startsWith(QLatin1Char('[')) ? key + rest
                                                                   : key + QLatin1Char('.') + rest;
    };
    if (json.isObject()) {
        const QJsonObject object = json.toObject();
        // QJsonObject iterates in key order, so "first" means first by sorted key, not by
        // insertion.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (const auto path = firstNonFinitePath(it.value()))
                return nested(it.key(), *path);
        }
    }
    if (json.isArray()) {
        const QJsonArray array = json.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (const auto path = firstNonFinitePath(array.at(i)))
                return nested(QStringLiteral("[%1]").arg(i), *path);
        }
    }
    return std::nullopt;
}

Result<QJsonObject> checkedFinite(const QJsonObject &object)
{
    if (const auto path = firstNonFinitePath(object)) {
        return LocalizedError {
            QStringLiteral("%1 : nombre non fini, impossible à écrire").arg(*path),
            QStringLiteral("%1: a number that is not finite cannot be written").arg(*path)
        };
    }
    return object;
}

Result<QByteArray> text(const QJsonObject &object, QJsonDocument::JsonFormat format)
{
    // Used as a gate; the object itself is then serialised unchanged.
    const auto checked = checkedFinite(object);
    if (!checked)
        return checked.error();
    return QJsonDocument(object).toJson(format);
}
} // namespace JsonValues
