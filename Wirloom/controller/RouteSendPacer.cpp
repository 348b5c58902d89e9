#include "RouteSendPacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
constexpr qint64 nanosecondsPerMillisecond = 1'000'000;
}

qint64 RouteSendPacer::monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RouteSendPacer::RouteSendPacer(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

bool RouteSendPacer::admit(const QUuid &routeID, double intervalSeconds)
{
    const qint64 now = m_clock();
    const auto interval = static_cast<qint64>(std::llround(std::max(intervalSeconds, 0.0) * 1e9));
    RouteState &state = m_routes[routeID];
    if (state.lastSend && now - *state.lastSend < interval) {
        if (!state.deadline) {
            state.deadline = *state.lastSend + interval;
            schedule(routeID, state, now);
        }
        return false;
    }
    state.lastSend = now;
    return true;
}

bool RouteSendPacer::isScheduled(const QUuid &routeID) const
{
    const auto it = m_routes.constFind(routeID);
    return it != m_routes.constEnd() && it->deadline.has_value();
}

void RouteSendPacer::recordDeferredSend(const QUuid &routeID)
{
    const auto it = m_routes.find(routeID);
    if (it == m_routes.end())
        return;
    // Counting from the due time rather than the timer's wake-up keeps the long-run rate at the
    // cap instead of below it (timers wake late, never early).
    it->lastSend = std::max(it->lastSend.value_or(it->firedDeadline), it->firedDeadline);
}

void RouteSendPacer::cancelAll()
{
    for (RouteState &state : m_routes) {
        state.deadline.reset();
        if (state.timer)
            state.timer->stop();
    }
}

void RouteSendPacer::schedule(const QUuid &routeID, RouteState &state, qint64 now)
{
    if (!state.timer) {
        state.timer = new QTimer(this);
        state.timer->setSingleShot(true);
        state.timer->setTimerType(Qt::PreciseTimer);
        connect(state.timer, &QTimer::timeout, this, [this, routeID] { fire(routeID); });
    }
    // Qt timers count whole milliseconds; rounding up never lets a send out before it is due.
    const qint64 remaining = *state.deadline - now;
    const qint64 milliseconds = std::max<qint64>(
        1, (remaining + nanosecondsPerMillisecond - 1) / nanosecondsPerMillisecond);
    state.timer->start(static_cast<int>(std::min<qint64>(milliseconds, 24 * 3600 * 1000)));
}

void RouteSendPacer::fire(const QUuid &routeID)
{
    const auto it = m_routes.find(routeID);
    if (it == m_routes.end() || !it->deadline)
        return;
    it->firedDeadline = *it->deadline;
    it->deadline.reset();
    emit due(routeID);
}
