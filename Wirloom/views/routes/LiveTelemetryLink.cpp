/*
 * Ties a widget to one route's telemetry at a time. The signals carry no values: they mark the
 * repaint request, and the widget reads the telemetry through get() or the recency checks once it
 * paints.
 */
#include "LiveTelemetryLink.h"

#include "RouteRecencyWatch.h"
#include "controller/RouteLiveTelemetry.h"
#include "shell/routes/RouteLiveReadings.h"

LiveTelemetryLink::LiveTelemetryLink(QWidget *widget, Signal signal)
    : LiveTelemetryLink(widget, { signal })
{
}

LiveTelemetryLink::LiveTelemetryLink(QWidget *widget, std::initializer_list<Signal> changes)
    : m_widget(widget)
    , m_changes(changes)
    , m_repaint(widget)
{
}

LiveTelemetryLink::~LiveTelemetryLink()
{
    // The lambdas capture this link, but their context object is the widget, which can outlive it,
    // so the connections must be cut here.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

bool LiveTelemetryLink::set(RouteLiveTelemetry *telemetry)
{
    if (telemetry == m_telemetry)
        return false;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_telemetry = telemetry;
    if (telemetry) {
        for (const Signal change : std::as_const(m_changes)) {
            m_connections.append(
                QObject::connect(telemetry, change, m_widget, [this] { m_repaint.mark(); }));
        }
        m_connections.append(QObject::connect(
            telemetry, &RouteLiveTelemetry::ran, m_widget, [this] { m_repaint.mark(); }));
    }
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
    // Growing old emits no telemetry change, so the repaint is booked for trigger time plus
    // recencyNs; otherwise the widget could stay lit after the window ends.
    RouteRecencyWatch::shared().repaintAt(
        m_widget, *m_telemetry->lastTriggeredMonotonicNs() + RouteLiveReadings::recencyNs);
    return true;
}
