#pragma once

#include "engines/SensorIncomingEvent.h"
#include "model/SourceKind.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Runs the event loop until the condition holds or the generous time-out passes.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Lets the event loop run for a while, to show that something does not happen.
inline void runEventLoop(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The path and value of an event, which is what most checks compare.
struct PathValue {
    QString path;
    double value = 0;

    bool operator==(const PathValue &) const = default;
};

inline void PrintTo(const PathValue &pathValue, std::ostream *out)
{
    *out << pathValue.path.toStdString() << " = " << pathValue.value;
}

inline QList<PathValue> pathValues(const QList<SensorIncomingEvent> &events)
{
    QList<PathValue> list;
    for (const auto &event : events)
        list.append({ event.path, event.value });
    return list;
}

inline void PrintTo(const SensorIncomingEvent &event, std::ostream *out)
{
    *out << rawValue(event.kind).toStdString() << " " << event.deviceID.toStdString() << " / "
         << event.deviceName.toStdString() << " " << event.path.toStdString() << " = "
         << event.value;
}
