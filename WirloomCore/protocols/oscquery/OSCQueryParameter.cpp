/*
 * Derives labels, an output type and a value range from one parameter's path, type tags and
 * bounds, and converts the parameter to and from JSON. Derived values are computed at each call
 * from the stored fields, so they follow any change to them. The badge combines the inferred type
 * with the effective range, and so depends on the rules of both.
 */
#include "protocols/oscquery/OSCQueryParameter.h"

#include "model/JsonReader.h"
#include "model/Localization.h"

#include <QJsonValue>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Empty pieces are dropped, so "/mixer//gain/" gives "mixer" and "gain", and "/" gives none.
QStringList pathPieces(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}
} // namespace

QString OSCQueryParameter::leaf() const
{
    const QStringList pieces = pathPieces(path);
    return pieces.isEmpty() ? path : pieces.last();
}

QString OSCQueryParameter::category() const
{
    // "/mixer/gain" belongs to "mixer", while "/gain" has no group of its own and falls under the
    // general one.
    const QStringList pieces = pathPieces(path);
    return pieces.size() >= 2 ? pieces.first()
                              : L(QStringLiteral("Général"), QStringLiteral("General"));
}

OutputValueType OSCQueryParameter::inferredOutputType() const
{
    QString tag;
    // Removes array brackets and separators before matching, so ",[ff]" counts as "ff".
    for (const QChar c : typeTag) {
        if (c != u'[' && c != u']' && c != u',' && c != u' ')
            tag += c;
    }
    const auto onlyOf = [&](const QString &letters) {
        return std::all_of(tag.begin(), tag.end(), [&](QChar c) { return letters.contains(c); });
    };
    // Must come before the letter tests: all_of holds for an empty tag, which would otherwise pass
    // as a boolean.
    if (tag.isEmpty())
        return OutputValueType::trigger;
    if (tag == u"fff")
        return OutputValueType::vec3f;
    if (tag == u"ff")
        return OutputValueType::vec2f;
    if (onlyOf(QStringLiteral("TF")))
        return OutputValueType::bool_;
    // Any other mix, such as "s", "if" or "ffff", ends up as a float.
    if (!onlyOf(QStringLiteral("ih")))
        return OutputValueType::float_;
    // A missing bound equals no number, so "i" without a range stays an integer.
    if (min == 0.0 && max == 1.0)
        return OutputValueType::bool_;
    return OutputValueType::int_;
}

std::pair<double, double> OSCQueryParameter::effectiveRange() const
{
    // The difference is taken as an absolute value, so a reversed range such as (1, 0) passes
    // through in its given order.
    if (min && max && std::abs(*max - *min) > 1e-9)
        return { *min, *max };
    return { 0.0, 1.0 };
}

QString OSCQueryParameter::rangeBadge() const
{
    const auto [low, high] = effectiveRange();
    const QString span = cleanNum(low) + u'…' + cleanNum(high);
    switch (inferredOutputType()) {
    case OutputValueType::trigger:
        return QStringLiteral("BANG");
    case OutputValueType::vec2f:
        return QStringLiteral("2×f [") + span + u']';
    case OutputValueType::vec3f:
        return QStringLiteral("3×f [") + span + u']';
    default:
        return span;
    }
}

QString OSCQueryParameter::cleanNum(double value)
{
    // Doubles at or beyond 2^63 have no signed 64-bit form.
    constexpr double int64Bound = 9223372036854775808.0;
    const double rounded = std::round(value);
    // Near-integers lose their decimals: 3.0000001 gives "3" and 0.5 gives "0.50". The bounds are
    // checked before the cast, which is undefined for values outside the 64-bit range. Infinities
    // fail the first test and go to the general format.
    if (std::abs(rounded - value) < 1e-6 && rounded >= -int64Bound && rounded < int64Bound)
        return QString::number(static_cast<qint64>(rounded));
    return QString::asprintf("%.2f", value);
}

QJsonObject OSCQueryParameter::toJson() const
{
    QJsonObject json { { QStringLiteral("path"), path }, { QStringLiteral("typeTag"), typeTag },
        { QStringLiteral("description"), description } };
    // Unknown numbers are left out instead of being written as null or 0, so they stay distinct
    // from a real 0.
    if (min)
        json.insert(QStringLiteral("min"), *min);
    if (max)
        json.insert(QStringLiteral("max"), *max);
    if (currentValue)
        json.insert(QStringLiteral("currentValue"), *currentValue);
    return json;
}

OSCQueryParameter OSCQueryParameter::read(JsonReader &reader)
{
    OSCQueryParameter parameter;
    parameter.path = reader.required<QString>(QStringLiteral("path"));
    parameter.typeTag = reader.required<QString>(QStringLiteral("typeTag"));
    parameter.min = reader.optional<double>(QStringLiteral("min"));
    parameter.max = reader.optional<double>(QStringLiteral("max"));
    parameter.description = reader.required<QString>(QStringLiteral("description"));
    parameter.currentValue = reader.optional<double>(QStringLiteral("currentValue"));
    return parameter;
}

Result<OSCQueryParameter> OSCQueryParameter::fromJson(const QJsonValue &json)
{
    JsonReader reader(json);
    return reader.finish(read(reader));
}
