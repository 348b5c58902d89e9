/*
 * Applies the details form's edits to a route and reads its typed numbers. A new kind or a picked
 * catalog path also resets the input range of the primary destination; the other destinations keep
 * theirs. The parsers return nothing for unreadable text, while the channel and number readers
 * clamp a value that is out of range.
 */
#include "RouteFormEdits.h"

#include "model/SensorCatalog.h"

#include <QRegularExpression>
#include <algorithm>

namespace RouteFormEdits {

namespace {
void setPrimaryInputRange(ConnectionRoute &route, double low, double high)
{
    // The range is set on a copy, so the route changes only when setPrimaryDestination writes it
    // back.
    ConnectionDestination primary = route.primaryDestination();
    primary.inMin = low;
    primary.inMax = high;
    route.setPrimaryDestination(primary);
}
} // namespace

void switchKind(ConnectionRoute &route, SourceKind kind)
{
    route.source.kind = kind;
    setPrimaryInputRange(route, 0.0, defaultInputRange(kind).second);
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The pattern admits any number of digits, so a value beyond 64 bits is caught here.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> channelFromText(const QString &text)
{
    const std::optional<qint64> value = parseWholeNumber(text);
    if (!value)
        return std::nullopt;
    // Clamped before narrowing: 4294967297 becomes 16, where a bare cast to int would give 1.
    return static_cast<int>(std::clamp<qint64>(*value, 0, 16));
}

std::optional<int> numberFromText(const QString &text)
{
    const std::optional<qint64> value = parseWholeNumber(text);
    if (!value)
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*value, -1, 127));
}

void pickSourcePath(ConnectionRoute &route, const QString &path)
{
    route.source.oscAddress = path;
    const std::optional<SensorChannelDescriptor> channel = SensorCatalog::channel(path);
    // A path outside the catalog keeps its new address, with kind and range unchanged.
    if (!channel)
        return;
    route.source.kind = channel->kind;
    setPrimaryInputRange(route, channel->defaultMin, channel->defaultMax);
}

void addFanOutDestination(ConnectionRoute &route)
{
    ConnectionDestination copy = route.primaryDestination();
    // Edits find a destination by id, so a copy sharing the id could not be told from the
    // original.
    copy.id = QUuid::createUuid();
    route.destinations.append(copy);
}

} // namespace RouteFormEdits
