#include "RepaintClock.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>

namespace {
constexpr qint64 framePeriodNs = 1'000'000'000 / RepaintClock::framesPerSecond;
constexpr qint64 nsPerMs = 1'000'000;
} // namespace

RepaintClock &RepaintClock::shared()
{
    static QPointer<RepaintClock> clock;
    if (!clock)
        clock = new RepaintClock(QCoreApplication::instance());
    return *clock;
}

RepaintClock::RepaintClock(QObject *parent)
    : QObject(parent)
{
    // A single shot per frame: the clock stops by itself when a frame leaves nothing marked.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RepaintClock::tick);
    m_clock.start();
    m_lastFrameNs = -framePeriodNs;
    // Room for a large show's meters, so that marking never grows the list while it runs.
    m_marked.reserve(1024);
}

RepaintClock::~RepaintClock()
{
    for (RepaintRequest *request : m_marked)
        request->m_marked = false;
}

void RepaintClock::setHostRunning(bool running)
{
    m_hostRunning = running;
    if (running)
        startIfDue();
    else
        m_timer.stop();
}

void RepaintClock::mark(RepaintRequest &request)
{
    request.m_marked = true;
    m_marked.push_back(&request);
    startIfDue();
}

void RepaintClock::forget(RepaintRequest &request)
{
    m_marked.erase(std::remove(m_marked.begin(), m_marked.end(), &request), m_marked.end());
    request.m_marked = false;
}

void RepaintClock::startIfDue()
{
    if (!m_hostRunning || m_marked.empty() || m_timer.isActive())
        return;
    // Frames stay a full period apart (rounded up to the timer's milliseconds), so no widget
    // repaints more than `framesPerSecond` times in any second.
    const qint64 waitNs
        = std::max<qint64>(0, m_lastFrameNs + framePeriodNs - m_clock.nsecsElapsed());
    m_timer.start(static_cast<int>((waitNs + nsPerMs - 1) / nsPerMs));
}

void RepaintClock::tick()
{
    m_lastFrameNs = m_clock.nsecsElapsed();
    for (RepaintRequest *request : m_marked) {
        request->m_marked = false;
        request->m_widget->update();
    }
    m_marked.clear();
}

RepaintRequest::RepaintRequest(QWidget *widget, RepaintClock &clock)
    : m_widget(widget)
    , m_clock(&clock)
{
}

RepaintRequest::~RepaintRequest()
{
    if (m_marked && m_clock)
        m_clock->forget(*this);
}

void RepaintRequest::mark()
{
    if (m_marked || !m_clock)
        return;
    m_clock->mark(*this);
}
