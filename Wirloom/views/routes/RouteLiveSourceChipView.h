#pragma once

#include "LiveTelemetryLink.h"

#include <QColor>
#include <QWidget>

class RouteLiveTelemetry;

// The source kind's badge, filled for 0.45 s after each trigger, whether the route is muted or
// not.
class RouteLiveSourceChipView : public QWidget {
    Q_OBJECT
public:
    RouteLiveSourceChipView(RouteLiveTelemetry *telemetry, QWidget *parent = nullptr);

    void setTelemetry(RouteLiveTelemetry *telemetry);
    void setBadgeText(const QString &text);
    void setInTint(const QColor &tint);

    bool isFilled() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LiveTelemetryLink m_telemetry;
    QString m_badgeText;
    QColor m_inTint;
};
