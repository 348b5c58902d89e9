#include "RouteSendPacer.h"

#include "MonotonicWakeTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>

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

namespace {
// Sends a route may make in one window, and the window's length: its rate in one second (a
// microsecond of slack absorbs the interval's rounding to nanoseconds), at least one.
qint64 sendsPerWindow(qint64 interval)
{
    return std::max<qint64>(1, (1'000'000'000 + 1'000) / std::max<qint64>(interval, 1));
}

qint64 windowLength(qint64 interval)
{
    return std::max<qint64>(1'000'000'000, sendsPerWindow(interval) * interval);
}
} // namespace

qint64 RouteSendPacer::earlyShare(qint64 interval)
{
    const auto allowance = static_cast<qint64>(wakeUpAllowance * static_cast<double>(interval));
    return std::min(allowance / 2, maxEarlyNanoseconds);
}

qint64 RouteSendPacer::hardEarliest(const RouteState &state, qint64 interval)
{
    const auto allowance = static_cast<qint64>(wakeUpAllowance * static_cast<double>(interval));
    qint64 earliest = state.lastSend.value_or(0) + interval - allowance;
    if (std::cmp_equal(state.recent.size(), sendsPerWindow(interval)))
        earliest = std::max(earliest, state.recent.at(state.ringStart) + windowLength(interval));
    return earliest;
}

void RouteSendPacer::countSend(RouteState &state, qint64 interval, qint64 at, qint64 slot)
{
    state.lastSend = at;
    state.lastSlot = std::max(slot, at - catchUpIntervals * interval);
    const auto capacity = static_cast<size_t>(sendsPerWindow(interval));
    // A new rate starts a new window: the sends kept were paced at the old one.
    if (state.recent.size() > capacity || state.interval != interval) {
        state.recent.clear();
        state.ringStart = 0;
    }
    state.interval = interval;
    if (state.recent.size() < capacity) {
        state.recent.push_back(at);
        return;
    }
    state.recent[state.ringStart] = at;
    state.ringStart = (state.ringStart + 1) % capacity;
}

bool RouteSendPacer::admit(const QUuid &routeID, double intervalSeconds)
{
    const qint64 now = m_clock();
    const auto interval = static_cast<qint64>(std::llround(std::max(intervalSeconds, 0.0) * 1e9));
    RouteState &state = m_routes[routeID];
    // Without a timer nothing could send a held value later: better unpaced than lost.
    const bool paced = state.lastSend && interval > 0 && m_timer->isAvailable();
    const qint64 slot = state.lastSend ? state.lastSlot + interval : now;
    if (paced && state.interval == interval) {
        const qint64 hard = hardEarliest(state, interval);
        if (now < std::max(slot, hard)) {
            // A route that already waits is served by the wake it waits for: nothing more to do.
            if (!state.deadline) {
                state.deadline = slot;
                schedule(routeID, state);
            }
            return false;
        }
    } else if (paced && now - *state.lastSend < interval) {
        // The rate changed: the new interval counts from the last send.
        if (!state.deadline) {
            state.recent.clear();
            state.ringStart = 0;
            state.interval = interval;
            state.lastSlot = *state.lastSend;
            state.deadline = *state.lastSend + interval;
            schedule(routeID, state);
        }
        return false;
    }
    // On time: a deadline still waited for is superseded by this send.
    state.deadline.reset();
    countSend(state, interval, now, std::min(slot, now));
    return true;
}

void RouteSendPacer::schedule(const QUuid &routeID, const RouteState &state)
{
    const qint64 slot = *state.deadline;
    const qint64 hard = hardEarliest(state, state.interval);
    const qint64 opensAt = std::max(slot - earlyShare(state.interval), hard);
    const qint64 latest = std::max(slot, hard);
    m_waiting.push_back(Waiting { opensAt, latest, slot, routeID });
    std::push_heap(m_waiting.begin(), m_waiting.end(), std::greater<> {});
    // The armed wake still serves this route when it comes no later than its send is due.
    if (!m_armedFor || *m_armedFor > latest)
        armFor(opensAt);
}

void RouteSendPacer::armFor(qint64 opensAt)
{
    // Relative to our own clock, so that a clock given for tests paces the same way.
    m_timer->arm(opensAt - m_clock());
    m_armedFor = opensAt;
}

std::optional<qint64> RouteSendPacer::nanosecondsToNextSend() const
{
    if (m_waiting.empty())
        return std::nullopt;
    return std::max<qint64>(0, m_waiting.front().opensAt - m_clock());
}

bool RouteSendPacer::isScheduled(const QUuid &routeID) const
{
    const auto it = m_routes.constFind(routeID);
    return it != m_routes.constEnd() && it->deadline.has_value();
}

bool RouteSendPacer::isCurrent(const Waiting &entry) const
{
    const auto it = m_routes.constFind(entry.routeID);
    return it != m_routes.constEnd() && it->deadline == entry.slot;
}

void RouteSendPacer::recordDeferredSend(const QUuid &routeID)
{
    const auto it = m_routes.find(routeID);
    if (it == m_routes.end())
        return;
    // Counted at its slot, so that a late send leaves the later slots where they were, and at
    // the time of the wake that served it.
    const qint64 sentAt = it->firedAt.value_or(m_clock());
    it->firedAt.reset();
    countSend(*it, it->interval, sentAt, it->firedSlot);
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
    const qint64 start = m_clock();
    for (qint64 now = start; now - start < wakeRoundsNanoseconds; now = m_clock()) {
        const QList<QUuid> dueRoutes = takeOpenWindows(now);
        if (dueRoutes.isEmpty())
            break;
        emit due(dueRoutes);
    }
    rearmAfterServing();
}

void RouteSendPacer::serveOpenWindows()
{
    if (m_waiting.empty() || m_waiting.front().opensAt > m_clock())
        return;
    const QList<QUuid> dueRoutes = takeOpenWindows(m_clock());
    if (!dueRoutes.isEmpty())
        emit due(dueRoutes);
    rearmAfterServing();
}

// The armed wake may now come for a route already served, or later than a route scheduled
// meanwhile: aim it at the earliest one still waiting.
void RouteSendPacer::rearmAfterServing()
{
    if (m_waiting.empty()) {
        if (m_armedFor)
            m_timer->disarm();
        m_armedFor.reset();
    } else if (!m_armedFor || *m_armedFor != m_waiting.front().opensAt) {
        armForEarliest();
    }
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
        state.firedSlot = entry.slot;
        state.firedAt = now;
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
