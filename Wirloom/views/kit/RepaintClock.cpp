#include "RepaintClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {
constexpr qint64 framePeriodNs = 1'000'000'000 / RepaintClock::framesPerSecond;
constexpr qint64 nsPerMs = 1'000'000;

// Posted after a frame's repaints, at the low priority of Qt's own paint requests, so that it is
// delivered once the paint pass is over and its arrival tells what the pass cost.
class PaintPassEnd : public QEvent {
public:
    static QEvent::Type type()
    {
        static const int registered = QEvent::registerEventType();
        return static_cast<QEvent::Type>(registered);
    }
    PaintPassEnd(qint64 frameStartNs, size_t widgetCount)
        : QEvent(type())
        , frameStartNs(frameStartNs)
        , widgetCount(widgetCount)
    {
    }
    const qint64 frameStartNs;
    const size_t widgetCount;
};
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
    m_frameIntervalNs = framePeriodNs;
    m_sliceSize = std::numeric_limits<size_t>::max();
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
        = std::max<qint64>(0, m_lastFrameNs + m_frameIntervalNs - m_clock.nsecsElapsed());
    m_timer.start(static_cast<int>((waitNs + nsPerMs - 1) / nsPerMs));
}

void RepaintClock::setNextDeadline(NextDeadline nextDeadline)
{
    m_nextDeadline = std::move(nextDeadline);
}

// A frame whose pass would overlap the next deadline waits until just after it (the timer counts
// in milliseconds), so that the due work goes first and the pass fits in the gap that follows.
bool RepaintClock::waitsForDeadline()
{
    if (!m_nextDeadline || m_waitedNs >= framePeriodNs)
        return false;
    const std::optional<qint64> dueIn = m_nextDeadline();
    // Room for the pass as last measured, and for the wake that serves the deadline.
    if (!dueIn || *dueIn > m_lastPassNs + nsPerMs / 4)
        return false;
    const qint64 waitMs = std::max<qint64>(1, (*dueIn + nsPerMs / 4 + nsPerMs - 1) / nsPerMs);
    m_waitedNs += waitMs * nsPerMs;
    m_timer.start(static_cast<int>(waitMs));
    return true;
}

void RepaintClock::tick()
{
    if (waitsForDeadline())
        return;
    m_waitedNs = 0;
    m_lastFrameNs = m_clock.nsecsElapsed();
    const size_t served = std::min(m_marked.size(), m_sliceSize);
    for (size_t index = 0; index < served; ++index) {
        m_marked[index]->m_marked = false;
        m_marked[index]->m_widget->update();
    }
    m_marked.erase(m_marked.begin(), m_marked.begin() + static_cast<std::ptrdiff_t>(served));
    QCoreApplication::postEvent(
        this, new PaintPassEnd(m_lastFrameNs, served), Qt::LowEventPriority);
    startIfDue();
}

bool RepaintClock::event(QEvent *event)
{
    if (event->type() != PaintPassEnd::type())
        return QObject::event(event);
    const auto *end = static_cast<PaintPassEnd *>(event);
    const qint64 passNs = std::max<qint64>(1, m_clock.nsecsElapsed() - end->frameStartNs);
    m_lastPassNs = passNs;
    m_frameIntervalNs = std::max(framePeriodNs, passNs * 100 / paintSharePercent);
    if (end->widgetCount > 0) {
        // The slice shrinks at once and grows at most twofold a frame, so that one pass measured
        // short (other work can come between) never lets a whole screen repaint in one go.
        const auto served = static_cast<qint64>(end->widgetCount);
        const qint64 fitting = std::min(served * paintSliceNs / passNs, 2 * served);
        m_sliceSize = static_cast<size_t>(std::max<qint64>(1, fitting));
    }
    // A frame already scheduled with the previous interval waits for the new one.
    if (m_timer.isActive()) {
        m_timer.stop();
        startIfDue();
    }
    return true;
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
