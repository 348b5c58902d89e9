/*
 * Repaints each widget once the time it filed has passed. repaintAt records a deadline and
 * restarts the one timer if that deadline comes sooner; when the timer fires, repaintDue updates
 * the due widgets, drops their entries and calls arm to wait for the earliest deadline left.
 */
#include "RouteRecencyWatch.h"

#include "shell/routes/RouteLiveReadings.h"

#include <QCoreApplication>
#include <limits>

RouteRecencyWatch &RouteRecencyWatch::shared()
{
    static QPointer<RouteRecencyWatch> watch;
    if (!watch)
        watch = new RouteRecencyWatch(RouteLiveReadings::nowNs, qApp);
    return *watch;
}

RouteRecencyWatch::RouteRecencyWatch(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RouteRecencyWatch::repaintDue);
}

void RouteRecencyWatch::setClock(Clock clock)
{
    m_clock = std::move(clock);
    arm();
}

void RouteRecencyWatch::repaintAt(QWidget *widget, qint64 darkAtNs)
{
    m_pending.insert(widget, { QPointer<QWidget>(widget), darkAtNs });
    // Rounds up to whole milliseconds so that the timer does not aim short of the deadline:
    // 1,200,000 ns left gives 2,199,999 / 1,000,000 = 2 ms.
    const qint64 remainingMs = (darkAtNs - now() + 999'999) / 1'000'000;
    if (!m_timer.isActive() || remainingMs < m_timer.remainingTime())
        m_timer.start(static_cast<int>(std::max<qint64>(remainingMs, 0)));
}

void RouteRecencyWatch::arm()
{
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const auto &entry : std::as_const(m_pending))
        earliest = std::min(earliest, entry.second);
    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    const qint64 remainingMs = (earliest - now() + 999'999) / 1'000'000;
    m_timer.start(static_cast<int>(std::max<qint64>(remainingMs, 0)));
}

void RouteRecencyWatch::repaintDue()
{
    const qint64 current = now();
    for (auto entry = m_pending.begin(); entry != m_pending.end();) {
        // The QPointer turns null when its widget is destroyed; the raw key is not dereferenced.
        if (!entry->first) {
            entry = m_pending.erase(entry);
        } else if (entry->second <= current) {
            entry->first->update();
            entry = m_pending.erase(entry);
        } else {
            ++entry;
        }
    }
    arm();
}
