// Live route values: one observable object per route, copied into the document after a pause.
#include "ConnectionController.h"

#include <utility>

RouteLiveTelemetry *ConnectionController::telemetry(const ConnectionRoute &route)
{
    if (RouteLiveTelemetry *existing = m_routeTelemetryByID.value(route.id)) {
        if (!existing->lastInputValue() && route.lastInputValue)
            existing->setLastInputValue(route.lastInputValue);
        if (!existing->lastOutputValue() && route.lastOutputValue)
            existing->setLastOutputValue(route.lastOutputValue);
        return existing;
    }
    auto *created = new RouteLiveTelemetry(route.lastInputValue, std::nullopt,
        route.lastOutputValue, route.lastTriggeredAt, std::nullopt, this);
    m_routeTelemetryByID.insert(route.id, created);
    connect(created, &RouteLiveTelemetry::becameUnflushed, this,
        [this, id = route.id] { m_unflushedRoutes.append(id); });
    return created;
}

void ConnectionController::commitTelemetryUpdate(
    const ConnectionDocument &working, bool forceImmediate)
{
    if (!m_startServices || forceImmediate) {
        applyTelemetryDocument(working);
        return;
    }
    if (m_isEnergySaverMode)
        return;
    // The document hears of a burst 450 ms after its last value. Restarting a timer per event
    // would cost more than the event: the timer checks, when it fires, whether it must wait on.
    m_lastTelemetryUpdate.start();
    if (!m_uiTelemetryFlushTimer.isActive())
        m_uiTelemetryFlushTimer.start(telemetryFlushDelayMs);
}

void ConnectionController::applyTelemetryDocument(const ConnectionDocument &working)
{
    ConfigurationSlot *slot = m_documents.documentSlot();
    if (!slot)
        return;
    slot->document = working;
    routesChanged();
    emit setlistChanged();
}

void ConnectionController::flushTelemetry()
{
    const qint64 quiet = m_lastTelemetryUpdate.elapsed();
    if (quiet < telemetryFlushDelayMs) {
        m_uiTelemetryFlushTimer.start(static_cast<int>(telemetryFlushDelayMs - quiet));
        return;
    }
    if (!m_isEnergySaverMode)
        syncLiveTelemetryIntoActiveDocument();
}

void ConnectionController::syncLiveTelemetryIntoActiveDocument()
{
    ConfigurationSlot *slot = activeSlot();
    if (!slot)
        return;
    // Only the routes that played since the last copy: the cost follows the activity, not the
    // size of the show.
    const QList<QUuid> played = std::exchange(m_unflushedRoutes, {});
    const RouteIndex &index = routeIndex();
    bool changed = false;
    for (const QUuid &routeID : played) {
        RouteLiveTelemetry *live = m_routeTelemetryByID.value(routeID);
        if (!live)
            continue;
        live->markFlushed();
        const std::optional<qsizetype> position = index.routeIndex(routeID);
        if (!position)
            continue;
        const ConnectionRoute &stored = std::as_const(slot->document.routes).at(*position);
        if (stored.lastInputValue == live->lastInputValue()
            && stored.lastOutputValue == live->lastOutputValue()
            && stored.lastTriggeredAt == live->lastTriggeredAt())
            continue;
        ConnectionRoute &route = slot->document.routes[*position];
        route.lastInputValue = live->lastInputValue();
        route.lastOutputValue = live->lastOutputValue();
        route.lastTriggeredAt = live->lastTriggeredAt();
        changed = true;
    }
    if (changed)
        emit liveValuesFlushed();
}
