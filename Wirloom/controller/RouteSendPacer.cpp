#include "RouteSendPacer.h"

#include "MonotonicWakeTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

qint64 RouteSendPacer::monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RouteSendPacer::RouteSendPacer(Clock clock, std::unique_ptr<PacerWakeTimer> timer, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_timer(timer ? std::move(timer) : std::make_unique<MonotonicWakeTimer>())
{
    m_timer->onWake = [this] { wake(); };
}

RouteSendPacer::~RouteSendPacer()
{
    m_timer->onWake = nullptr;
}

qint64 RouteSendPacer::earlyShare(qint64 interval)
{
    const auto allowance = static_cast<qint64>(wakeUpAllowance * static_cast<double>(interval));
    return std::min(allowance / 2, maxEarlyNanoseconds);
}

bool RouteSendPacer::admit(const QUuid &routeID, double intervalSeconds)
{
    const qint64 now = m_clock();
    const auto interval = static_cast<qint64>(std::llround(std::max(intervalSeconds, 0.0) * 1e9));
    RouteState &state = m_routes[routeID];
    // Without a timer nothing could send a held value later: better unpaced than lost.
    if (state.lastSend && now - *state.lastSend < interval && m_timer->isAvailable()) {
        // A route that already waits is served by the wake it waits for: nothing more to do.
        if (!state.deadline) {
            state.deadline = *state.lastSend + interval;
            state.interval = interval;
            schedule(routeID, *state.deadline, interval);
        }
        return false;
    }
    // On time: a deadline still waited for is superseded by this send.
    state.deadline.reset();
    state.lastSend = now;
    return true;
}

void RouteSendPacer::schedule(const QUuid &routeID, qint64 deadline, qint64 interval)
{
    const qint64 opensAt = deadline - earlyShare(interval);
    m_waiting.push_back(Waiting { opensAt, deadline, routeID });
    std::push_heap(m_waiting.begin(), m_waiting.end(), std::greater<> {});
    // The armed wake still serves this route when it comes no later than its deadline.
    if (!m_armedFor || *m_armedFor > deadline)
        armFor(opensAt);
}

void RouteSendPacer::armFor(qint64 opensAt)
{
    // Relative to our own clock, so that a clock given for tests paces the same way.
    m_timer->arm(opensAt - m_clock());
    m_armedFor = opensAt;
}

bool RouteSendPacer::isScheduled(const QUuid &routeID) const
{
    const auto it = m_routes.constFind(routeID);
    return it != m_routes.constEnd() && it->deadline.has_value();
}

bool RouteSendPacer::isCurrent(const Waiting &entry) const
{
    const auto it = m_routes.constFind(entry.routeID);
    return it != m_routes.constEnd() && it->deadline == entry.deadline;
}

void RouteSendPacer::recordDeferredSend(const QUuid &routeID)
{
    const auto it = m_routes.find(routeID);
    if (it == m_routes.end())
        return;
    // A send that went late counts from no earlier than the rest of the allowance before it.
    const auto allowance = static_cast<qint64>(wakeUpAllowance * static_cast<double>(it->interval));
    const qint64 lateShare = allowance - earlyShare(it->interval);
    const qint64 counted = std::max(it->firedDeadline, m_clock() - lateShare);
    it->lastSend = std::max(it->lastSend.value_or(counted), counted);
}

void RouteSendPacer::cancelAll()
{
    for (RouteState &state : m_routes)
        state.deadline.reset();
    m_waiting.clear();
    if (m_armedFor)
        m_timer->disarm();
    m_armedFor.reset();
}

void RouteSendPacer::wake()
{
    m_armedFor.reset();
    const QList<QUuid> dueRoutes = takeOpenWindows(m_clock());
    armForEarliest();
    if (!dueRoutes.isEmpty())
        emit due(dueRoutes);
}

void RouteSendPacer::serveOpenWindows()
{
    if (m_waiting.empty() || m_waiting.front().opensAt > m_clock())
        return;
    const QList<QUuid> dueRoutes = takeOpenWindows(m_clock());
    // The armed wake would now come for a route already served: aim it at the next one.
    if (m_armedFor && m_waiting.empty()) {
        m_timer->disarm();
        m_armedFor.reset();
    } else if (m_armedFor && *m_armedFor != m_waiting.front().opensAt) {
        armForEarliest();
    }
    if (!dueRoutes.isEmpty())
        emit due(dueRoutes);
}

QList<QUuid> RouteSendPacer::takeOpenWindows(qint64 now)
{
    QList<QUuid> dueRoutes;
    while (!m_waiting.empty() && m_waiting.front().opensAt <= now) {
        std::pop_heap(m_waiting.begin(), m_waiting.end(), std::greater<> {});
        const Waiting entry = m_waiting.back();
        m_waiting.pop_back();
        if (!isCurrent(entry))
            continue;
        RouteState &state = m_routes[entry.routeID];
        state.firedDeadline = entry.deadline;
        state.deadline.reset();
        dueRoutes.append(entry.routeID);
    }
    while (!m_waiting.empty() && !isCurrent(m_waiting.front())) {
        std::pop_heap(m_waiting.begin(), m_waiting.end(), std::greater<> {});
        m_waiting.pop_back();
    }
    return dueRoutes;
}

void RouteSendPacer::armForEarliest()
{
    if (!m_waiting.empty())
        armFor(m_waiting.front().opensAt);
}
