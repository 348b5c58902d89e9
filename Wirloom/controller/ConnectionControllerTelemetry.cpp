// Live route values: one observable object per route, copied into the document after a pause.
#include "ConnectionController.h"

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
    // Each update restarts the wait: the document hears of a burst 450 ms after its last value.
    m_uiTelemetryFlushTimer.start();
}

void ConnectionController::applyTelemetryDocument(const ConnectionDocument &working)
{
    if (m_setlist.isEmpty())
        return;
    ConfigurationSlot *slot = activeSlot();
    (slot ? slot : &m_setlist.first())->document = working;
    routesChanged();
    emit setlistChanged();
}

void ConnectionController::flushTelemetry()
{
    if (!m_isEnergySaverMode)
        syncLiveTelemetryIntoActiveDocument();
}

void ConnectionController::syncLiveTelemetryIntoActiveDocument()
{
    ConfigurationSlot *slot = activeSlot();
    if (!slot)
        return;
    ConnectionDocument copy = slot->document;
    bool changed = false;
    for (ConnectionRoute &route : copy.routes) {
        const RouteLiveTelemetry *live = m_routeTelemetryByID.value(route.id);
        if (!live)
            continue;
        if (route.lastInputValue != live->lastInputValue()) {
            route.lastInputValue = live->lastInputValue();
            changed = true;
        }
        if (route.lastOutputValue != live->lastOutputValue()) {
            route.lastOutputValue = live->lastOutputValue();
            changed = true;
        }
        if (route.lastTriggeredAt != live->lastTriggeredAt()) {
            route.lastTriggeredAt = live->lastTriggeredAt();
            changed = true;
        }
    }
    if (!changed)
        return;
    slot->document = copy;
    emit setlistChanged();
}
