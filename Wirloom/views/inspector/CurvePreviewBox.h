#pragma once

#include "model/ConnectionDestination.h"
#include "views/kit/RepaintClock.h"

#include <QPointer>
#include <QWidget>

class RouteLiveTelemetry;

// The response curve of one destination as a small plot, with a dot riding on it at the route's
// latest input. Read-only. A new input only marks the box; the shared clock repaints it at most
// once a frame.
class CurvePreviewBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxHeight = 82;

    CurvePreviewBox(const ConnectionDestination &destination, RouteLiveTelemetry *telemetry,
        QWidget *parent = nullptr);
    void setDestination(const ConnectionDestination &destination);
    void setTelemetry(RouteLiveTelemetry *telemetry);
    const ConnectionDestination &destination() const { return m_destination; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionDestination m_destination;
    QPointer<RouteLiveTelemetry> m_telemetry;
    QMetaObject::Connection m_inputWatch;
    QMetaObject::Connection m_runWatch;
    RepaintRequest m_repaint;
};
