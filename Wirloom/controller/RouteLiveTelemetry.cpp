/*
 * Each setter stores its value first and then announces it, so a slot reads the new value. Values
 * are not compared with the old ones, so setting an equal value announces again. Inside a run the
 * value signals collapse into one, while the notice of unflushed changes still goes out at once.
 */
#include "RouteLiveTelemetry.h"

RouteLiveTelemetry::RouteLiveTelemetry(std::optional<double> lastInputValue,
    std::optional<double> rawTargetInputValue, std::optional<double> lastOutputValue,
    std::optional<QDateTime> lastTriggeredAt, std::optional<double> liveOutputSmoothing,
    QObject *parent)
    : QObject(parent)
{
    setLastInputValue(lastInputValue);
    setRawTargetInputValue(rawTargetInputValue ? rawTargetInputValue : lastInputValue);
    setLastOutputValue(lastOutputValue);
    setLastTriggeredAt(lastTriggeredAt);
    setLiveOutputSmoothing(liveOutputSmoothing);
    // The setters above raised this flag; left set, it would silence the notice for the first real
    // change.
    m_hasUnflushedChanges = false;
}

void RouteLiveTelemetry::changed()
{
    if (m_hasUnflushedChanges)
        return;
    // Set before the signal, so that a slot which sets another value does not announce again.
    m_hasUnflushedChanges = true;
    emit becameUnflushed();
}

void RouteLiveTelemetry::announce(void (RouteLiveTelemetry::*signal)())
{
    if (m_runDepth > 0)
        m_changedDuringRun = true;
    else
        emit(this->*signal)();
}

void RouteLiveTelemetry::endRun()
{
    // Runs may nest: at depth 2 the first call only lowers it to 1, and the second reaches 0 and
    // announces if a value was set. A call without an open run leaves the depth at 0.
    if (m_runDepth == 0 || --m_runDepth > 0 || !m_changedDuringRun)
        return;
    // Cleared before the signal, so that changes from a run started in a slot are not lost.
    m_changedDuringRun = false;
    emit ran();
}

void RouteLiveTelemetry::setLastInputValue(std::optional<double> value)
{
    m_lastInputValue = value;
    changed();
    announce(&RouteLiveTelemetry::lastInputValueChanged);
}

void RouteLiveTelemetry::setRawTargetInputValue(std::optional<double> value)
{
    m_rawTargetInputValue = value;
    announce(&RouteLiveTelemetry::rawTargetInputValueChanged);
}

void RouteLiveTelemetry::setLastOutputValue(std::optional<double> value)
{
    m_lastOutputValue = value;
    changed();
    announce(&RouteLiveTelemetry::lastOutputValueChanged);
}

void RouteLiveTelemetry::setLastTriggeredAt(std::optional<QDateTime> value)
{
    m_lastTriggeredAt = value;
    m_lastTriggeredMonotonicNs.reset();
    changed();
    announce(&RouteLiveTelemetry::lastTriggeredAtChanged);
}

void RouteLiveTelemetry::recordTrigger(const QDateTime &at, qint64 monotonicNs)
{
    m_lastTriggeredAt = at;
    m_lastTriggeredMonotonicNs = monotonicNs;
    changed();
    announce(&RouteLiveTelemetry::lastTriggeredAtChanged);
}

void RouteLiveTelemetry::setLiveOutputSmoothing(std::optional<double> value)
{
    m_liveOutputSmoothing = value;
    announce(&RouteLiveTelemetry::liveOutputSmoothingChanged);
}
