/*
 * Wakes its owner through onWake after a delay in nanoseconds, using a one-shot kernel timer
 * descriptor. Expiry reaches onWake by two paths, the event loop's notifier and the UrgentReads
 * callback, and both read the same descriptor. If the descriptor can't be created, arming and
 * disarming do nothing.
 */
#include "MonotonicWakeTimer.h"

#include "protocols/osc/UrgentReads.h"

#include <QSocketNotifier>
#include <algorithm>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
constexpr qint64 nanosecondsPerSecond = 1'000'000'000;

void setTimer(int timerFD, qint64 delayNanoseconds)
{
    itimerspec setting {};
    setting.it_value.tv_sec = static_cast<time_t>(delayNanoseconds / nanosecondsPerSecond);
    setting.it_value.tv_nsec = static_cast<long>(delayNanoseconds % nanosecondsPerSecond);
    timerfd_settime(timerFD, 0, &setting, nullptr);
}
} // namespace

MonotonicWakeTimer::MonotonicWakeTimer()
    : m_timerFD(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_timerFD < 0)
        return;
    m_notifier = new QSocketNotifier(m_timerFD, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { fired(); });
    // Between the events of a long turn of the loop, an expired timer wakes the pacer there.
    m_urgentRead = UrgentReads::add([this] {
        // The descriptor is non-blocking, so before expiry this read fails at once and onWake
        // isn't called.
        quint64 expirations = 0;
        if (::read(m_timerFD, &expirations, sizeof expirations) > 0 && onWake)
            onWake();
    });
}

MonotonicWakeTimer::~MonotonicWakeTimer()
{
    // Both watchers go before the descriptor they read is closed; 0 means none was registered.
    if (m_urgentRead != 0)
        UrgentReads::remove(m_urgentRead);
    delete m_notifier;
    if (m_timerFD >= 0)
        ::close(m_timerFD);
}

void MonotonicWakeTimer::arm(qint64 delayNanoseconds)
{
    // A zero time would disarm the timer instead of waking it at once.
    if (m_timerFD >= 0)
        setTimer(m_timerFD, std::max<qint64>(delayNanoseconds, 1));
}

void MonotonicWakeTimer::disarm()
{
    if (m_timerFD >= 0)
        setTimer(m_timerFD, 0);
}

void MonotonicWakeTimer::fired()
{
    // Left unread, an expiry would keep the descriptor readable and the notifier firing.
    quint64 expirations = 0;
    [[maybe_unused]] const auto drained = ::read(m_timerFD, &expirations, sizeof expirations);
    if (onWake)
        onWake();
}
