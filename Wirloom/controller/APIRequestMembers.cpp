/*
 * Reads typed values out of one request body. `parse` does not report failure: it leaves the
 * object empty, so each reader then finds nothing, and a caller handles a broken body and a
 * missing member in the same way.
 */
#include "APIRequestMembers.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <limits>

APIRequestMembers APIRequestMembers::parse(const QByteArray &body)
{
    APIRequestMembers members;
    // Text that does not parse gives a null document, which is not an object.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject())
        members.m_object = document.object();
    return members;
}

std::optional<QString> APIRequestMembers::text(const QString &name) const
{
    const QJsonValue value = m_object.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> APIRequestMembers::number(const QString &name) const
{
    const QJsonValue value = m_object.value(name);
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<int> APIRequestMembers::integer(const QString &name) const
{
    const QJsonValue value = m_object.value(name);
    // Unlike in `number`, true and false do not count here.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Clamped before the cast, because converting a double outside int's range is undefined. 3.9
    // gives 3, -3.9 gives -3 and 3e9 gives 2147483647.
    return static_cast<int>(std::clamp(std::trunc(value.toDouble()), lowest, highest));
}

std::optional<bool> APIRequestMembers::boolean(const QString &name) const
{
    const QJsonValue value = m_object.value(name);
    if (value.isBool())
        return value.toBool();
    // Exactly 0 or 1: a 2 or a 0.5 counts as absent, not as true.
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1))
        return value.toDouble() == 1;
    return std::nullopt;
}
