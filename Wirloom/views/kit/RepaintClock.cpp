#include "RepaintClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <limits>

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
    // A single shot per pass: the clock stops by itself when a pass leaves nothing marked.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RepaintClock::tick);
    m_clock.start();
    m_lastPassStartNs = -framePeriodNs;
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
    // The next pass waits for painting's share of the thread and for the first marked widget
    // whose last repaint is a full frame period old (rounded up to the timer's milliseconds), so
    // that no widget repaints more than `framesPerSecond` times in any second.
    qint64 startAt = m_lastPassStartNs + m_passIntervalNs;
    qint64 firstReady = std::numeric_limits<qint64>::max();
    for (const RepaintRequest *request : m_marked)
        firstReady = std::min(firstReady, request->m_lastRepaintNs + framePeriodNs);
    startAt = std::max(startAt, firstReady);
    const qint64 waitNs = std::max<qint64>(0, startAt - m_clock.nsecsElapsed());
    m_timer.start(static_cast<int>((waitNs + nsPerMs - 1) / nsPerMs));
}

void RepaintClock::setNextDeadline(NextDeadline nextDeadline)
{
    m_nextDeadline = std::move(nextDeadline);
}

// A pass that would overlap the next deadline waits until that work is done (told by
// `dueWorkServed`, or at the latest just after the deadline: the timer counts in milliseconds), so
// that the due work goes first and the pass fits in the gap that follows. No pass waits longer
// than a frame period in all.
bool RepaintClock::waitsForDeadline()
{
    if (!m_nextDeadline)
        return false;
    const qint64 nowNs = m_clock.nsecsElapsed();
    if (m_waitStartNs && nowNs - *m_waitStartNs >= framePeriodNs)
        return false;
    const std::optional<qint64> dueIn = m_nextDeadline();
    // Room for the pass as last measured, and for the wake that serves the deadline.
    if (!dueIn || *dueIn > m_lastPassNs + nsPerMs / 4)
        return false;
    if (!m_waitStartNs)
        m_waitStartNs = nowNs;
    const qint64 waitMs = std::max<qint64>(1, (*dueIn + nsPerMs / 4 + nsPerMs - 1) / nsPerMs);
    m_timer.start(static_cast<int>(waitMs));
    return true;
}

void RepaintClock::dueWorkServed()
{
    if (m_waitStartNs && m_timer.isActive())
        m_timer.start(0);
}

void RepaintClock::tick()
{
    if (waitsForDeadline())
        return;
    m_waitStartNs.reset();
    const qint64 passStartNs = m_clock.nsecsElapsed();
    // The oldest marks first, among the widgets whose last repaint is a frame period old; the
    // others keep their place for a later pass.
    size_t served = 0;
    auto kept = m_marked.begin();
    for (RepaintRequest *request : m_marked) {
        if (served < m_sliceSize && passStartNs - request->m_lastRepaintNs >= framePeriodNs) {
            request->m_marked = false;
            request->m_lastRepaintNs = passStartNs;
            request->m_widget->update();
            ++served;
        } else {
            *kept++ = request;
        }
    }
    m_marked.erase(kept, m_marked.end());
    if (served > 0) {
        m_lastPassStartNs = passStartNs;
        // The pass runs now rather than at a later turn of the event loop: it starts in the gap
        // it waited for, and its cost is measured alone, without the work other events bring.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        notePass(std::max<qint64>(1, m_clock.nsecsElapsed() - passStartNs), served);
    }
    startIfDue();
}

void RepaintClock::notePass(qint64 passNs, size_t widgetCount)
{
    m_lastPassNs = passNs;
    m_passIntervalNs = passNs * 100 / paintSharePercent;
    // The slice shrinks at once and grows at most twofold a pass, so that one pass measured short
    // never lets a whole screen repaint in one go.
    const auto count = static_cast<qint64>(widgetCount);
    const qint64 fitting = std::min(count * paintSliceNs / passNs, 2 * count);
    m_sliceSize = static_cast<size_t>(std::max<qint64>(1, fitting));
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
