#pragma once

#include "LocalizedError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>
#include <optional>

// Shared rules for the JSON the system writes.
namespace JsonValues {
// The 36-character upper-case text of an identifier.
QString uuidText(const QUuid &id);
// Accepts only 8-4-4-4-12 hexadecimal digits, in either case (no braces).
std::optional<QUuid> uuidFromText(const QString &text);

// The path of the first number that is not finite, for a writer to refuse: Qt's writer would
// silently turn it into null.
std::optional<QString> firstNonFinitePath(const QJsonValue &json);
// The object as UTF-8 text (sorted keys, "/" unescaped), or an error when it holds a number
// that is not finite.
Result<QByteArray> text(const QJsonObject &object, QJsonDocument::JsonFormat format);
// Fails when `json` holds a number that is not finite.
Result<QJsonObject> checkedFinite(const QJsonObject &object);
} // namespace JsonValues
