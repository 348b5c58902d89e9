#pragma once

#include "LiveTelemetryLink.h"
#include "model/ConnectionDestination.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <optional>

// The IN/OUT meter of one route destination: a bar for the output within the destination's
// output range, a marker for the raw input within its input range, and both values as text. It
// follows the route's live telemetry: a change only marks the meter, and the shared repaint clock
// redraws it at most 60 times a second, reading the newest values when it paints.
class RouteLiveGeneratedValueMeterView : public QWidget {
    Q_OBJECT
public:
    static constexpr int meterHeight = 19;

    RouteLiveGeneratedValueMeterView(RouteLiveTelemetry *telemetry,
        const ConnectionDestination &destination, QWidget *parent = nullptr);

    void setTelemetry(RouteLiveTelemetry *telemetry);
    void setDestination(const ConnectionDestination &destination);
    // The input shown while the route has no live input.
    void setFallbackInputValue(std::optional<double> value);
    void setTint(const QColor &tint);

    // What the meter shows now.
    struct Reading {
        double input = 0.0;
        double rawInput = 0.0;
        double output = 0.0;
        double outputFraction = 0.0;
        double inputFraction = 0.0;
    };
    Reading reading() const;
    QString inputText() const;
    QString outputText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What stays the same from paint to paint, made again only when the size or tint changes.
    struct Layers {
        QSize size;
        qreal pixelRatio = 0;
        QColor tint;
        QPixmap backdrop;
        QPainterPath border;
        QBrush bar;
        QBrush hotBar;
    };
    void ensureLayers();
    void paintCanvas(QPainter &painter, const Reading &reading) const;
    void paintTexts(QPainter &painter, const Reading &reading);
    static QString inputTextOf(const Reading &reading);
    static QString outputTextOf(const Reading &reading);

    LiveTelemetryLink m_telemetry;
    ConnectionDestination m_destination;
    std::optional<double> m_fallbackInputValue;
    QColor m_tint;
    Layers m_layers;
    QStaticText m_outputText;
};
