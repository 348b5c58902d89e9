#pragma once

#include "LiveTelemetryLink.h"
#include "views/kit/KitButton.h"

#include <QColor>

class RouteLiveTelemetry;

// The route's activity LED, which is also its enable button: green while the route played in the
// last 0.45 s, the input's tint when idle, faint while muted (telemetry ignored).
class RouteLiveActivityLEDView : public KitButton {
    Q_OBJECT
public:
    RouteLiveActivityLEDView(
        RouteLiveTelemetry *telemetry, std::function<void()> toggle, QWidget *parent = nullptr);

    void setTelemetry(RouteLiveTelemetry *telemetry);
    void setRouteEnabled(bool enabled);
    void setInTint(const QColor &tint);

    // Lit now: enabled and recently triggered.
    bool isLit() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LiveTelemetryLink m_telemetry;
    bool m_enabled = true;
    QColor m_inTint;
};
