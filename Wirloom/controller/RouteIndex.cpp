/*
 * Condenses a document into hash tables of list positions, then answers lookups from those tables
 * alone. The positions are those at the last rebuild, so inserting, removing or reordering routes
 * or targets calls for another rebuild before the next lookup. A rebuild also replaces the lists
 * that earlier lookups returned by reference, so no such reference may be kept across it.
 */
#include "RouteIndex.h"

namespace {
// The list lookups return references, so a miss needs an empty list that outlives the call.
const QList<qsizetype> &none()
{
    static const QList<qsizetype> empty;
    return empty;
}
} // namespace

void RouteIndex::rebuild(const ConnectionDocument &document)
{
    *this = RouteIndex();
    const QList<ConnectionRoute> &routes = document.routes;
    for (qsizetype index = 0; index < routes.size(); ++index) {
        const ConnectionRoute &route = routes.at(index);
        const ConnectionSource &source = route.source;
        const QString path = source.oscEquivalentPath();
        m_byAddress[path].append(index);
        // An OSC route whose own address differs from its equivalent path is filed under both; the
        // comparison keeps a route from appearing twice under one address and so being found twice
        // for one message.
        if (source.kind == SourceKind::osc && source.oscAddress != path)
            m_byAddress[source.oscAddress].append(index);
        m_byKind[static_cast<int>(source.kind)].append(index);
        if (source.kind == SourceKind::audio || source.kind == SourceKind::beatDetector)
            m_analysisRoutes.append(index);
        // The first of equal ids, as a search from the front would find.
        if (!m_byID.contains(route.id))
            m_byID.insert(route.id, index);
        m_anySolo = m_anySolo || route.isSolo;
    }
    for (qsizetype index = 0; index < document.targets.size(); ++index) {
        if (!m_targetsByID.contains(document.targets.at(index).id))
            m_targetsByID.insert(document.targets.at(index).id, index);
    }
    m_targetCount = document.targets.size();
    for (const ConnectionSnapshot &preset : document.snapshots) {
        // Keys are case-folded here and again at lookup, and the two must stay alike. Triggers
        // "/Go" and "/GO" share one key, which keeps the earlier preset.
        const QString key = preset.oscTriggerAddress.value_or(QString()).toCaseFolded();
        if (preset.oscTriggerAddress && !m_presetsByTrigger.contains(key))
            m_presetsByTrigger.insert(key, preset.id);
    }
}

const QList<qsizetype> &RouteIndex::listeningTo(const QString &address) const
{
    const auto found = m_byAddress.constFind(address);
    return found == m_byAddress.constEnd() ? none() : *found;
}

const QList<qsizetype> &RouteIndex::ofKind(SourceKind kind) const
{
    const auto found = m_byKind.constFind(static_cast<int>(kind));
    return found == m_byKind.constEnd() ? none() : *found;
}

std::optional<qsizetype> RouteIndex::routeIndex(const QUuid &routeID) const
{
    const auto found = m_byID.constFind(routeID);
    return found == m_byID.constEnd() ? std::nullopt : std::optional<qsizetype>(*found);
}

std::optional<QUuid> RouteIndex::presetTriggeredBy(const QString &address) const
{
    // Spares the case folding of the address when no preset has a trigger.
    if (m_presetsByTrigger.isEmpty())
        return std::nullopt;
    const auto found = m_presetsByTrigger.constFind(address.toCaseFolded());
    return found == m_presetsByTrigger.constEnd() ? std::nullopt : std::optional<QUuid>(*found);
}

std::optional<qsizetype> RouteIndex::targetIndex(const std::optional<QUuid> &targetID) const
{
    // Without an id the first target is meant, position 0, if there is one. An id that names no
    // target gives nothing rather than falling back to the first.
    if (!targetID)
        return m_targetCount > 0 ? std::optional<qsizetype>(0) : std::nullopt;
    const auto found = m_targetsByID.constFind(*targetID);
    return found == m_targetsByID.constEnd() ? std::nullopt : std::optional<qsizetype>(*found);
}
