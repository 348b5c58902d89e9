#pragma once

#include "PacerWakeTimer.h"

class QSocketNotifier;

// A wake timer of sub-millisecond precision on the monotonic clock (a timerfd watched by the event
// loop): a 240 Hz route has only 4.2 ms between sends, and Qt's millisecond timers would cost it a
// fifth of its rate. It is also looked at between the events of a long turn of the loop
// (UrgentReads).
class MonotonicWakeTimer final : public PacerWakeTimer {
public:
    MonotonicWakeTimer();
    ~MonotonicWakeTimer() override;
    MonotonicWakeTimer(const MonotonicWakeTimer &) = delete;
    MonotonicWakeTimer &operator=(const MonotonicWakeTimer &) = delete;

    void arm(qint64 delayNanoseconds) override;
    void disarm() override;
    bool isAvailable() const override { return m_timerFD >= 0; }

private:
    void fired();

    int m_timerFD = -1;
    QSocketNotifier *m_notifier = nullptr;
    // This timer's entry in the thread's UrgentReads.
    int m_urgentRead = 0;
};
