#pragma once

#include "controller/RouteLiveTelemetry.h"
#include "views/kit/RepaintClock.h"

#include <QList>
#include <QPointer>
#include <initializer_list>
#include <optional>

// A live widget's tie to its own route's telemetry: a change of a watched value only marks the
// widget for the shared repaint clock; the widget reads the values when it paints.
class LiveTelemetryLink {
public:
    using Signal = void (RouteLiveTelemetry::*)();

    LiveTelemetryLink(QWidget *widget, Signal signal);
    LiveTelemetryLink(QWidget *widget, std::initializer_list<Signal> changes);
    ~LiveTelemetryLink();
    LiveTelemetryLink(const LiveTelemetryLink &) = delete;
    LiveTelemetryLink &operator=(const LiveTelemetryLink &) = delete;

    // False when it was already this one.
    bool set(RouteLiveTelemetry *telemetry);
    RouteLiveTelemetry *get() const { return m_telemetry; }

    // Whether the route triggered in the last 0.45 s. When it did, the recency watch is told to
    // repaint the widget when that ends; call it from the widget's paint.
    bool isRecentWhenPainting();
    bool isRecent() const;

private:
    QWidget *m_widget;
    QList<Signal> m_changes;
    QPointer<RouteLiveTelemetry> m_telemetry;
    QList<QMetaObject::Connection> m_connections;
    RepaintRequest m_repaint;
};
