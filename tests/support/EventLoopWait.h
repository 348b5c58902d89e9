#pragma once

// Waiting in a test without stopping the Qt event loop, so that the test's own sockets, servers
// and timers keep working while it waits.
//
//   bool waitUntil(condition, timeoutMs = 10000)   true once the condition holds, false when the
//                                                   time-out passes first
//   void runEventLoopFor(milliseconds)             to show that something does not happen
//
// The time-out is generous: a loaded machine is slow, and only a failing test waits it out.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline void runEventLoopFor(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}
