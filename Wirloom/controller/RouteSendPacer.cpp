#include "RouteSendPacer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
constexpr qint64 nanosecondsPerSecond = 1'000'000'000;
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
    , m_timerFD(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_timerFD < 0)
        return;
    m_timerNotifier = new QSocketNotifier(m_timerFD, QSocketNotifier::Read, this);
    connect(m_timerNotifier, &QSocketNotifier::activated, this, &RouteSendPacer::fireDueRoutes);
}

RouteSendPacer::~RouteSendPacer()
{
    delete m_timerNotifier;
    if (m_timerFD >= 0)
        ::close(m_timerFD);
}

bool RouteSendPacer::admit(const QUuid &routeID, double intervalSeconds)
{
    const qint64 now = m_clock();
    const auto interval = static_cast<qint64>(std::llround(std::max(intervalSeconds, 0.0) * 1e9));
    RouteState &state = m_routes[routeID];
    // Without a timer nothing could send a held value later: better unpaced than lost.
    if (state.lastSend && now - *state.lastSend < interval && m_timerFD >= 0) {
        if (!state.deadline) {
            state.deadline = *state.lastSend + interval;
            state.interval = interval;
            m_deadlines.emplace(*state.deadline, routeID);
            armTimer();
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
    const auto allowance = static_cast<qint64>(wakeUpAllowance * static_cast<double>(it->interval));
    const qint64 counted = std::max(it->firedDeadline, m_clock() - allowance);
    it->lastSend = std::max(it->lastSend.value_or(counted), counted);
}

void RouteSendPacer::cancelAll()
{
    for (RouteState &state : m_routes)
        state.deadline.reset();
    m_deadlines.clear();
    armTimer();
}

void RouteSendPacer::armTimer()
{
    if (m_timerFD < 0)
        return;
    itimerspec setting {};
    if (!m_deadlines.empty()) {
        // Relative to our own clock, so that a clock given for tests paces the same way.
        const qint64 wait = std::max<qint64>(m_deadlines.begin()->first - m_clock(), 1);
        setting.it_value.tv_sec = static_cast<time_t>(wait / nanosecondsPerSecond);
        setting.it_value.tv_nsec = static_cast<long>(wait % nanosecondsPerSecond);
    }
    timerfd_settime(m_timerFD, 0, &setting, nullptr);
}

void RouteSendPacer::fireDueRoutes()
{
    quint64 expirations = 0;
    [[maybe_unused]] const auto drained = ::read(m_timerFD, &expirations, sizeof expirations);
    const qint64 now = m_clock();
    QList<QUuid> dueRoutes;
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        const QUuid routeID = m_deadlines.begin()->second;
        m_deadlines.erase(m_deadlines.begin());
        RouteState &state = m_routes[routeID];
        state.firedDeadline = state.deadline.value_or(now);
        state.deadline.reset();
        dueRoutes.append(routeID);
    }
    armTimer();
    for (const QUuid &routeID : dueRoutes)
        emit due(routeID);
}
