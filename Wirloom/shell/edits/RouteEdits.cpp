/*
 * Changes a route in place, or finds one by id in a document and lets a mutation work on it there.
 * Edits that touch the input range go through setPrimaryInputRange, which leaves the rewriting of
 * the primary destination to DestinationEdits. Typed channels and numbers are first read by
 * TypedNumber and then clamped, so text that is no number gives none while a number out of range
 * moves to the nearest bound.
 */
#include "RouteEdits.h"

#include "model/SensorCatalog.h"
#include "shell/edits/DestinationEdits.h"
#include "shell/edits/TypedNumber.h"

#include <QRegularExpression>
#include <algorithm>

namespace RouteEdits {
namespace {
void setPrimaryInputRange(ConnectionRoute &route, double low, double high)
{
    DestinationEdits::updatePrimary(route, [low, high](ConnectionDestination &primary) {
        primary.inMin = low;
        primary.inMax = high;
    });
}

// Clamps in 64 bits before the cast to int, so 5000000000 typed as a channel gives 16 rather than
// a wrapped value.
std::optional<int> clampedWhole(const QString &text, qint64 low, qint64 high)
{
    const std::optional<qint64> value = TypedNumber::whole(text);
    if (!value)
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*value, low, high));
}
} // namespace

bool updateRoute(ConnectionDocument &document, const QUuid &routeID, const RouteMutation &mutation)
{
    for (ConnectionRoute &route : document.routes) {
        if (route.id == routeID) {
            mutation(route);
            return true;
        }
    }
    return false;
}

bool removeRoute(ConnectionDocument &document, const QUuid &routeID)
{
    return document.routes.removeIf([&routeID](const ConnectionRoute &route) {
        return route.id == routeID;
    }) > 0;
}

void switchKind(ConnectionRoute &route, SourceKind kind)
{
    route.source.kind = kind;
    // The low end is 0 whatever the kind; just the upper end of the kind's default range is used.
    setPrimaryInputRange(route, 0.0, defaultInputRange(kind).second);
}

std::optional<int> channelFromText(const QString &text)
{
    return clampedWhole(text, 0, 16);
}

std::optional<int> numberFromText(const QString &text)
{
    return clampedWhole(text, -1, 127);
}

void pickSourcePath(ConnectionRoute &route, const QString &path)
{
    // Stored before the catalog lookup, so a path the catalog lacks is still taken, with the kind
    // and range left as they were.
    route.source.oscAddress = path;
    const std::optional<SensorChannelDescriptor> channel = SensorCatalog::channel(path);
    if (!channel)
        return;
    route.source.kind = channel->kind;
    setPrimaryInputRange(route, channel->defaultMin, channel->defaultMax);
}

void addFanOutDestination(ConnectionRoute &route)
{
    ConnectionDestination copy = route.primaryDestination();
    copy.id = QUuid::createUuid();
    route.destinations.append(copy);
}

// "Kick  #drums left" gives "Kick left"; a "#" inside a word, as in "C#4", stays.
QString labelWithoutHashtags(const QString &label)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList kept;
    for (const QString &word : label.split(blanks, Qt::SkipEmptyParts)) {
        if (!word.startsWith(u'#'))
            kept.append(word);
    }
    return kept.join(u' ');
}
} // namespace RouteEdits
