/*
 * Makes sensor events readable in failed checks and reduces them to path and value for comparison.
 * GoogleTest finds the PrintTo overloads by argument type, so they must stay in the global
 * namespace beside the types they print.
 */
#pragma once

#include "EventLoopWait.h"
#include "engines/SensorIncomingEvent.h"
#include "model/SourceKind.h"

#include <QList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The path and value of an event, which is what most checks compare.
struct PathValue {
    QString path;
    double value = 0;

    // Compares the double exactly, without tolerance.
    bool operator==(const PathValue &) const = default;
};

inline void PrintTo(const PathValue &pathValue, std::ostream *out)
{
    *out << pathValue.path.toStdString() << " = " << pathValue.value;
}

// Keeps the order of the events, so comparing two lists checks their order too.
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
