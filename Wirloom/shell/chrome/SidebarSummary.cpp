/*
 * Counts the document's routes by source family, tag, device and target, and builds the short
 * texts beside those counts. The family and tag figures come from one pass over the routes, while
 * the device and target figures each build a filter and count the routes that pass it. Nothing is
 * cached, so the figures hold only until the document changes.
 */
#include "SidebarSummary.h"

#include "controller/WholeNumberText.h"
#include "engines/AudioSpectrumLevels.h"
#include "shell/RouteListPresentation.h"

#include <QMap>
#include <algorithm>

SidebarSummary SidebarSummary::of(const ConnectionDocument &document)
{
    SidebarSummary summary;
    // QString's operator< compares UTF-16 code units, which is the plain, locale-free order.
    QMap<QString, int> tagCounts;
    for (const ConnectionRoute &route : document.routes) {
        ++summary.allRoutes;
        const SourceKind kind = route.source.kind;
        // Each route lands in exactly one of the three family counts, so they add up to allRoutes.
        // OSC is the remainder: it takes whatever kind the first two tests turn down.
        if (isMIDI(kind))
            ++summary.midiRoutes;
        else if (isSensorOrGamepad(kind))
            ++summary.sensorRoutes;
        else
            ++summary.oscRoutes;
        // A route with two tags adds one to each, and an untagged route adds nothing, so the tag
        // counts need not add up to allRoutes.
        for (const QString &tag : route.tags())
            ++tagCounts[tag];
    }
    // QMap iterates in ascending key order, so the list needs no sort of its own.
    for (auto it = tagCounts.cbegin(); it != tagCounts.cend(); ++it)
        summary.tags.append({ it.key(), it.value() });
    return summary;
}

int SidebarSummary::deviceRouteCount(const ConnectionDocument &document,
    const MIDIDeviceDescriptor &device, const QList<MIDIDeviceDescriptor> &devices)
{
    const SidebarFilter filter = SidebarFilter::device(device.id);
    return static_cast<int>(std::count_if(
        document.routes.cbegin(), document.routes.cend(), [&](const ConnectionRoute &route) {
            return RouteListPresentation::passesFilter(filter, route, devices);
        }));
}

int SidebarSummary::targetRouteCount(const ConnectionDocument &document, const QUuid &targetID)
{
    const SidebarFilter filter = SidebarFilter::target(targetID);
    // This counts routes, not destinations: a route with two destinations on the target adds one.
    return static_cast<int>(std::count_if(
        document.routes.cbegin(), document.routes.cend(), [&](const ConnectionRoute &route) {
            return RouteListPresentation::passesFilter(filter, route, {});
        }));
}

std::optional<QString> SidebarSummary::matchingServer(
    const OSCTarget &target, const QList<OSCQueryServer> &servers)
{
    const auto server = std::find_if(servers.cbegin(), servers.cend(),
        [&](const OSCQueryServer &candidate) { return candidate.matches(target); });
    if (server == servers.cend())
        return std::nullopt;
    return server->name;
}

QString SidebarSummary::beatSubtitle(const AudioSpectrumLevels &levels)
{
    // The "/4" is fixed text; only the tempo and the beat number vary.
    return wholeNumberText(levels.bpm) + QStringLiteral(" BPM · ")
        + QString::number(levels.beatCount) + QStringLiteral("/4 · /beat/tap");
}

QString SidebarSummary::targetEndpoint(const OSCTarget &target)
{
    return QLatin1Char(':') + QString::number(target.port) + QStringLiteral(" · ") + target.host;
}
