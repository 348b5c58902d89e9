#pragma once

#include <QtGlobal>
#include <functional>

// The one-shot timer that wakes the send pacer on the main thread. The pacer owns one; tests give
// it one of their own, to count its arms and fire it by hand.
class PacerWakeTimer {
public:
    virtual ~PacerWakeTimer() = default;

    // Calls `onWake` once, `delayNanoseconds` from now; replaces any earlier arming.
    virtual void arm(qint64 delayNanoseconds) = 0;
    virtual void disarm() = 0;
    // False when the platform gave no timer: nothing would ever wake.
    virtual bool isAvailable() const = 0;

    std::function<void()> onWake;
};
