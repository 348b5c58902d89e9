/*
 * Reads both configurations, then folds the second into the first inside Merge, whose base
 * document becomes the result. Targets must be merged before routes, because mergeRoute looks up
 * the ids that mergeTargets recorded, and presets come after routes, because their overrides
 * depend on which light-setting routes were seen. Only the targets and routes of the Millumin
 * document are used; its own snapshots are dropped. Sorting comes last and leaves the overrides
 * valid, since they are keyed by route id.
 */
#include "LocalizedStandardCompare.h"
#include "OSCulatorImporter.h"
#include "StableMergeSort.h"

#include <QHash>
#include <QSet>

// The merge of an OSCulator configuration (the base) and a Millumin project into one show.
namespace {
// The light-setting group of Millumin projects, as a route tag.
const QString lightSettingTag = QStringLiteral("reglagelum");
// The MIDI control whose Millumin routes fold into the OSCulator route of the same source.
constexpr int foldedControlNumber = 57;

// Overrides the enabled state alone; the other two members stay unset.
RouteSnapshotOverride enabledOverride(bool enabled)
{
    return { enabled, std::nullopt, std::nullopt };
}

struct Merge {
    ConnectionDocument base;
    QHash<QUuid, QUuid> targetMap;
    QSet<QUuid> lightRoutes;
    QList<ConnectionSource> lightSources;

    void mergeTargets(const QList<OSCTarget> &targets)
    {
        for (const OSCTarget &target : targets) {
            // Names match without regard to case, and targets added earlier in this loop are
            // candidates too, so a repeated name yields one target.
            const auto match
                = std::find_if(base.targets.cbegin(), base.targets.cend(), [&](const OSCTarget &t) {
                      return t.name.compare(target.name, Qt::CaseInsensitive) == 0;
                  });
            if (match != base.targets.cend()) {
                targetMap.insert(target.id, match->id);
                continue;
            }
            OSCTarget added = target;
            added.index = base.targets.size() + 1;
            base.targets.append(added);
            targetMap.insert(target.id, target.id);
        }
    }

    void mergeRoute(ConnectionRoute route)
    {
        for (ConnectionDestination &destination : route.destinations) {
            if (destination.targetID && targetMap.contains(*destination.targetID))
                destination.targetID = targetMap.value(*destination.targetID);
        }
        // A light-setting route is stored disabled and returns before the folding below, so it
        // stays a route of its own that addPresets can switch on in the light preset.
        if (route.tags().contains(lightSettingTag)) {
            route.isEnabled = false;
            lightRoutes.insert(route.id);
            lightSources.append(route.source);
            base.routes.append(route);
            return;
        }
        // Only a route with the same source and number 57 is extended; a Millumin route on any
        // other shared source is kept as a separate route.
        for (ConnectionRoute &existing : base.routes) {
            if (existing.source == route.source
                && existing.source.midiNumber == foldedControlNumber) {
                existing.destinations.append(route.destinations);
                existing.label += QStringLiteral(" #millumin #video");
                return;
            }
        }
        base.routes.append(route);
    }

    // Makes light routes and the other routes on their sources exclusive: every existing preset
    // turns the former off and the latter on, and the added one does the reverse. Routes on other
    // sources get no override.
    void addPresets()
    {
        QMap<QUuid, RouteSnapshotOverride> presetOverrides;
        QMap<QUuid, RouteSnapshotOverride> lightOverrides;
        for (const ConnectionRoute &route : base.routes) {
            if (lightRoutes.contains(route.id)) {
                presetOverrides.insert(route.id, enabledOverride(false));
                lightOverrides.insert(route.id, enabledOverride(true));
            } else if (lightSources.contains(route.source)) {
                presetOverrides.insert(route.id, enabledOverride(true));
                lightOverrides.insert(route.id, enabledOverride(false));
            }
        }
        for (ConnectionSnapshot &preset : base.snapshots)
            preset.routeOverrides = presetOverrides;
        ConnectionSnapshot lightSetting;
        lightSetting.name = QStringLiteral("Réglage Lumière");
        lightSetting.oscTriggerAddress = QStringLiteral("/setPresetReglageLum");
        lightSetting.routeOverrides = lightOverrides;
        lightSetting.sendValuesOnRecall = false;
        base.snapshots.append(lightSetting);
    }
};

// Lower ranks sort first: 0 for enabled routes without either tag, 1 for enabled Millumin routes,
// 2 for light-setting or disabled routes.
int rank(const ConnectionRoute &route)
{
    const QStringList tags = route.tags();
    if (tags.contains(lightSettingTag) || !route.isEnabled)
        return 2;
    return tags.contains(QStringLiteral("millumin")) ? 1 : 0;
}
} // namespace

namespace OSCulatorImporter {
bool routeSortOrder(const ConnectionRoute &a, const ConnectionRoute &b)
{
    const int rankA = rank(a);
    const int rankB = rank(b);
    if (rankA != rankB)
        return rankA < rankB;
    const QString addressA = a.primaryDestination().address.toLower();
    const QString addressB = b.primaryDestination().address.toLower();
    if (addressA != addressB)
        return localizedStandardCompare(addressA, addressB) < 0;
    if (a.source.midiNumber != b.source.midiNumber)
        return a.source.midiNumber < b.source.midiNumber;
    return a.source.midiChannel < b.source.midiChannel;
}

Result<ConnectionDocument> importMerged(
    const QString &osc3Path, const QString &milluminPath, const QString &name)
{
    auto base = importOSC3File(osc3Path, false);
    if (!base)
        return base.error();
    const auto millumin = importMilluminFile(milluminPath);
    if (!millumin)
        return millumin.error();
    Merge merge { std::move(base).value(), {}, {}, {} };
    merge.base.name = name;
    merge.mergeTargets(millumin.value().targets);
    for (const ConnectionRoute &route : millumin.value().routes)
        merge.mergeRoute(route);
    merge.addPresets();
    stableMergeSort(merge.base.routes, routeSortOrder);
    return merge.base;
}
} // namespace OSCulatorImporter
