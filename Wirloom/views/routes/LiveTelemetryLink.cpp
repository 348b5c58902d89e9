#include "LiveTelemetryLink.h"

#include "RouteRecencyWatch.h"
#include "controller/RouteLiveTelemetry.h"
#include "shell/routes/RouteLiveReadings.h"

LiveTelemetryLink::LiveTelemetryLink(QWidget *widget, Signal signal)
    : m_widget(widget)
    , m_signal(signal)
    , m_repaint(widget)
{
}

LiveTelemetryLink::~LiveTelemetryLink()
{
    QObject::disconnect(m_connection);
}

bool LiveTelemetryLink::set(RouteLiveTelemetry *telemetry)
{
    if (telemetry == m_telemetry)
        return false;
    QObject::disconnect(m_connection);
    m_telemetry = telemetry;
    if (telemetry)
        m_connection
            = QObject::connect(telemetry, m_signal, m_widget, [this] { m_repaint.mark(); });
    m_widget->update();
    return true;
}

bool LiveTelemetryLink::isRecent() const
{
    return m_telemetry
        && RouteLiveReadings::isRecent(
            m_telemetry->lastTriggeredMonotonicNs(), RouteRecencyWatch::shared().now());
}

bool LiveTelemetryLink::isRecentWhenPainting()
{
    if (!isRecent())
        return false;
    RouteRecencyWatch::shared().repaintAt(
        m_widget, *m_telemetry->lastTriggeredMonotonicNs() + RouteLiveReadings::recencyNs);
    return true;
}
