#pragma once

#include "model/ConnectionDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// Where the active document's routes, targets and presets are, without walking them: the routes by
// the OSC address that drives them, by source kind and by id, the targets by id, the presets by
// their trigger address, and whether any route is solo. Built in one pass over the document when
// it changes, so that an event costs a few lookups however large the show.
class RouteIndex {
public:
    void rebuild(const ConnectionDocument &document);

    // Routes whose OSC address or OSC-equivalent path is this address, in document order.
    const QList<qsizetype> &listeningTo(const QString &address) const;
    // Routes whose source is of this kind, in document order.
    const QList<qsizetype> &ofKind(SourceKind kind) const;
    // Routes fed by the audio analysis (audio and beat sources), in document order.
    const QList<qsizetype> &analysisRoutes() const { return m_analysisRoutes; }
    std::optional<qsizetype> routeIndex(const QUuid &routeID) const;
    bool anySolo() const { return m_anySolo; }
    // The target a destination names, as ConnectionDocument::target chooses it; the position in
    // the document's targets.
    std::optional<qsizetype> targetIndex(const std::optional<QUuid> &targetID) const;
    // The first preset whose trigger address is this address, ignoring case.
    std::optional<QUuid> presetTriggeredBy(const QString &address) const;

private:
    QHash<QString, QList<qsizetype>> m_byAddress;
    QHash<int, QList<qsizetype>> m_byKind;
    QList<qsizetype> m_analysisRoutes;
    QHash<QUuid, qsizetype> m_byID;
    QHash<QUuid, qsizetype> m_targetsByID;
    QHash<QString, QUuid> m_presetsByTrigger;
    qsizetype m_targetCount = 0;
    bool m_anySolo = false;
};
