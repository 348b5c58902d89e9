// The router's state: the route index, the live values of the routes and their copy into the
// active document, and the console log. Route execution is in RouterExecution.cpp, the matching
// of each kind of input in RouterIntake.cpp.
#include "Router.h"

#include "ConnectionController.h"
#include "model/Localization.h"

#include <utility>

// The pacer is given only its clock, so it makes its own wake timer, and both measure monotonic
// time.
Router::Router(ConnectionController &controller)
    : m_controller(controller)
    , m_sendPacer(RouteSendPacer::monotonicNanoseconds)
{
    // Single-shot because flushTelemetry sets each further wait itself, with the time that is left
    // rather than the full delay.
    m_uiTelemetryFlushTimer.setSingleShot(true);
    connect(&m_uiTelemetryFlushTimer, &QTimer::timeout, this, &Router::flushTelemetry);
    connect(&m_sendPacer, &RouteSendPacer::due, this, &Router::sendDeferredRoutes);
}

// The reference is to the member, which the next call after routesChanged() rebuilds in place:
// positions read from it must not be kept across such a change.
const RouteIndex &Router::routeIndex()
{
    if (!m_routeIndexValid) {
        m_routeIndex.rebuild(m_controller.document());
        m_routeIndexValid = true;
    }
    return m_routeIndex;
}

// Creates the route's live object on first use and finds it by ID afterwards. The router is its
// QObject parent and so owns it; callers only borrow the pointer.
RouteLiveTelemetry *Router::telemetry(const ConnectionRoute &route)
{
    if (RouteLiveTelemetry *existing = m_routeTelemetryByID.value(route.id)) {
        // Live values win over the document's, which lag behind by the flush delay: the document
        // only fills a value that is still empty.
        if (!existing->lastInputValue() && route.lastInputValue)
            existing->setLastInputValue(route.lastInputValue);
        if (!existing->lastOutputValue() && route.lastOutputValue)
            existing->setLastOutputValue(route.lastOutputValue);
        return existing;
    }
    auto *created = new RouteLiveTelemetry(route.lastInputValue, std::nullopt,
        route.lastOutputValue, route.lastTriggeredAt, std::nullopt, this);
    m_routeTelemetryByID.insert(route.id, created);
    // The ID is captured by value, since the route passed in may be gone when the signal comes.
    // The list it joins is drained by syncLiveTelemetryIntoActiveDocument.
    connect(created, &RouteLiveTelemetry::becameUnflushed, this,
        [this, id = route.id] { m_unflushedRoutes.append(id); });
    return created;
}

// `working` is stored only on the immediate path. On the delayed one it is dropped, and the flush
// takes the values from the live objects instead.
void Router::commitTelemetryUpdate(const ConnectionDocument &working, bool forceImmediate)
{
    if (!m_controller.startsServices() || forceImmediate) {
        applyTelemetryDocument(working);
        return;
    }
    if (m_controller.isEnergySaverMode())
        return;
    // The document hears of a burst 450 ms after its last value. Restarting a timer per event
    // would cost more than the event: the timer checks, when it fires, whether it must wait on.
    m_lastTelemetryUpdate.start();
    // With values at 0 and 300 ms, the timer fires at 450, finds 150 ms of quiet, waits 300 more
    // and copies at 750, which is 450 after the last value.
    if (!m_uiTelemetryFlushTimer.isActive())
        m_uiTelemetryFlushTimer.start(telemetryFlushDelayMs);
}

void Router::applyTelemetryDocument(const ConnectionDocument &working)
{
    ConnectionDocument *stored = m_controller.liveDocument(true);
    if (!stored)
        return;
    *stored = working;
    // The index must be invalid before the notice goes out, or a slot that asks for it would get
    // positions from the replaced document.
    routesChanged();
    announce(setlistNotice);
}

void Router::flushTelemetry()
{
    const qint64 quiet = m_lastTelemetryUpdate.elapsed();
    if (quiet < telemetryFlushDelayMs) {
        m_uiTelemetryFlushTimer.start(static_cast<int>(telemetryFlushDelayMs - quiet));
        return;
    }
    // Checked again because the mode may have been switched on while the timer ran. The waiting
    // IDs then stay listed for a later sync.
    if (!m_controller.isEnergySaverMode())
        syncLiveTelemetryIntoActiveDocument();
}

// Copies live values into the document field by field. Without a document it returns before the
// list is emptied, so no route is forgotten. Routes and their order stay as they are, so the index
// remains valid.
void Router::syncLiveTelemetryIntoActiveDocument()
{
    ConnectionDocument *active = m_controller.liveDocument();
    if (!active)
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
        // Read through const first: non-const access to a shared Qt list detaches it, a copy worth
        // paying for only when a value differs.
        const ConnectionRoute &stored = std::as_const(active->routes).at(*position);
        if (stored.lastInputValue == live->lastInputValue()
            && stored.lastOutputValue == live->lastOutputValue()
            && stored.lastTriggeredAt == live->lastTriggeredAt())
            continue;
        ConnectionRoute &route = active->routes[*position];
        route.lastInputValue = live->lastInputValue();
        route.lastOutputValue = live->lastOutputValue();
        route.lastTriggeredAt = live->lastTriggeredAt();
        changed = true;
    }
    if (changed)
        announce(liveValuesNotice);
}

void Router::announce(Notice notice)
{
    // Notices are bits, so one repeated during a deferral is told once, and a single queued call
    // serves them all.
    if (m_noticeDeferrals > 0) {
        m_deferredNotices |= notice;
        if (!std::exchange(m_deferredNoticesPosted, true))
            QMetaObject::invokeMethod(this, &Router::announceDeferred, Qt::QueuedConnection);
        return;
    }
    // Directly connected slots run inside the emit, so isBusy() holds until the last of them
    // returns.
    const BusyScope busy(*this);
    switch (notice) {
    case setlistNotice:
        emit m_controller.setlistChanged();
        return;
    case liveValuesNotice:
        emit m_controller.liveValuesFlushed();
        return;
    case liveStateNotice:
        emit m_controller.liveStateChanged();
        return;
    case exchangesNotice:
        emit m_controller.exchangesChanged();
        return;
    case heldSendsNotice:
        emit m_controller.heldSendsServed();
        return;
    }
}

void Router::announceDeferred()
{
    // Cleared before the loop: if a deferral is alive again by now, announce() puts the notices
    // back and must be able to post another call. A mask of 10 tells live values (2), then
    // exchanges (8).
    m_deferredNoticesPosted = false;
    const unsigned notices = std::exchange(m_deferredNotices, 0);
    for (const Notice notice :
        { setlistNotice, liveValuesNotice, liveStateNotice, exchangesNotice, heldSendsNotice }) {
        if (notices & notice)
            announce(notice);
    }
}

Router::NoticeDeferral::NoticeDeferral(Router &router)
    : m_router(router)
{
    ++m_router.m_noticeDeferrals;
}

Router::NoticeDeferral::~NoticeDeferral()
{
    // Nothing is told here, even when the count reaches zero; the queued call does it, outside the
    // widget work.
    --m_router.m_noticeDeferrals;
}

void Router::setMonitorPaused(bool paused)
{
    m_isMonitorPaused = paused;
    announce(exchangesNotice);
}

void Router::setExchanges(const QList<ConnectionExchange> &exchanges)
{
    m_exchangeLog.replaceAll(exchanges);
    announce(exchangesNotice);
}

void Router::appendExchange(const ConnectionExchange &exchange)
{
    if (m_exchangeLog.append(exchange))
        announce(exchangesNotice);
}

void Router::logUnassigned(ConnectionExchange::Direction direction, const QString &sourceLabel,
    const QString &address, const std::function<QString()> &valueSummary)
{
    // A stream of unassigned input mostly refreshes one line: what the log would drop is not built.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The same `now` serves the check and the entry, so the log judges both by one time.
    // `valueSummary` is called only past this point.
    if (!m_exchangeLog.wouldTake(address, direction, now))
        return;
    ConnectionExchange exchange;
    exchange.timestamp = now;
    exchange.direction = direction;
    exchange.sourceLabel = sourceLabel;
    exchange.addressOrControl = address;
    exchange.valueSummary = valueSummary();
    exchange.targetSummary = L(QStringLiteral("(non assigné)"), QStringLiteral("(unassigned)"));
    appendExchange(exchange);
}
