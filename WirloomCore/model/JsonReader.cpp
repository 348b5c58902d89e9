/*
 * Holds the parts of the reader that do not depend on the target type: building root and child
 * readers, joining paths, recording the error in both languages, and checking integers, finite
 * numbers and identifiers. A failed check leaves its message in the shared state through failAt
 * and returns no value, so callers only pass the empty result on.
 */
#include "JsonReader.h"

#include "JsonValues.h"

JsonReader::JsonReader(const QJsonValue &json)
    : JsonReader(std::make_shared<State>(), {}, json)
{
}

// toObject gives an empty object for any other type, so the reader can still be used once the
// error is recorded.
JsonReader::JsonReader(std::shared_ptr<State> state, QString path, const QJsonValue &json)
    : m_state(std::move(state))
    , m_path(std::move(path))
    , m_object(json.toObject())
{
    if (!json.isObject())
        wrongType(m_path, QStringLiteral("objet"), QStringLiteral("an object"));
}

bool JsonReader::contains(const QString &key) const
{
    return m_object.contains(key);
}

void JsonReader::fail(const QString &key, const QString &french, const QString &english)
{
    failAt(childPath(key), french, english);
}

QJsonValue JsonReader::member(const QString &key) const
{
    return m_object.value(key);
}

QString JsonReader::childPathOf(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString JsonReader::childPath(const QString &key) const
{
    return childPathOf(m_path, key);
}

void JsonReader::failAt(
    const QString &path, const QString &frenchReason, const QString &englishReason)
{
    // Keeps the earliest fault in the order of reading, not in the order of the document.
    if (m_state->error)
        return;
    if (path.isEmpty()) {
        m_state->error = LocalizedError { frenchReason, englishReason };
        return;
    }
    // The two-argument arg substitutes in one pass, so a "%2" inside a key stays as it is.
    m_state->error = LocalizedError { QStringLiteral("%1 : %2").arg(path, frenchReason),
        QStringLiteral("%1: %2").arg(path, englishReason) };
}

std::nullopt_t JsonReader::wrongType(
    const QString &path, const QString &french, const QString &english)
{
    failAt(
        path, QStringLiteral("%1 attendu").arg(french), QStringLiteral("expected %1").arg(english));
    return std::nullopt;
}

std::optional<qint64> JsonReader::integer(
    const QJsonValue &json, const QString &path, qint64 min, qint64 max)
{
    // Qt's JSON does not tell 60 from 60.0: an integral number is an integer, a fraction is not.
    const double number = json.toDouble();
    // The upper bound is exclusive: 2^63 is exact as a double but one too large for qint64.
    const bool integral = json.isDouble() && std::isfinite(number) && std::trunc(number) == number
        && number >= -9223372036854775808.0 && number < 9223372036854775808.0;
    // toInteger keeps digits above 2^53 that the double may have rounded.
    const qint64 value = integral ? json.toInteger() : 0;
    if (!integral || value < min || value > max) {
        failAt(path, QStringLiteral("entier de %1 à %2 attendu").arg(min).arg(max),
            QStringLiteral("expected an integer from %1 to %2").arg(min).arg(max));
        return std::nullopt;
    }
    return value;
}

std::optional<double> JsonReader::finiteNumber(const QJsonValue &json, const QString &path)
{
    if (!json.isDouble() || !std::isfinite(json.toDouble()))
        return wrongType(path, QStringLiteral("nombre fini"), QStringLiteral("a finite number"));
    return json.toDouble();
}

std::optional<QUuid> JsonReader::uuid(const QJsonValue &json, const QString &path)
{
    // A value that is not a string reads as empty text, so the type is tested as well.
    if (const auto id = JsonValues::uuidFromText(json.toString()); json.isString() && id)
        return id;
    return wrongType(path, QStringLiteral("identifiant UUID"), QStringLiteral("a UUID"));
}
