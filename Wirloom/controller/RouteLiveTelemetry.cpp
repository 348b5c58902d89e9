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
    m_hasUnflushedChanges = false;
}

void RouteLiveTelemetry::changed()
{
    if (m_hasUnflushedChanges)
        return;
    m_hasUnflushedChanges = true;
    emit becameUnflushed();
}

void RouteLiveTelemetry::setLastInputValue(std::optional<double> value)
{
    m_lastInputValue = value;
    changed();
    emit lastInputValueChanged();
}

void RouteLiveTelemetry::setRawTargetInputValue(std::optional<double> value)
{
    m_rawTargetInputValue = value;
    emit rawTargetInputValueChanged();
}

void RouteLiveTelemetry::setLastOutputValue(std::optional<double> value)
{
    m_lastOutputValue = value;
    changed();
    emit lastOutputValueChanged();
}

void RouteLiveTelemetry::setLastTriggeredAt(std::optional<QDateTime> value)
{
    m_lastTriggeredAt = value;
    m_lastTriggeredMonotonicNs.reset();
    changed();
    emit lastTriggeredAtChanged();
}

void RouteLiveTelemetry::recordTrigger(const QDateTime &at, qint64 monotonicNs)
{
    m_lastTriggeredAt = at;
    m_lastTriggeredMonotonicNs = monotonicNs;
    changed();
    emit lastTriggeredAtChanged();
}

void RouteLiveTelemetry::setLiveOutputSmoothing(std::optional<double> value)
{
    m_liveOutputSmoothing = value;
    emit liveOutputSmoothingChanged();
}
