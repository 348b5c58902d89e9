/*
 * Plots a destination's curve and sets a dot on it for the latest telemetry input. A new
 * destination or telemetry object calls update directly, while the live signals only mark
 * m_repaint. paintEvent reads the input afresh each time, so the signals need carry no value and
 * several of them can share one repaint.
 */
#include "CurvePreviewBox.h"

#include "controller/RouteLiveTelemetry.h"
#include "shell/inspector/CurvePreviewGeometry.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

CurvePreviewBox::CurvePreviewBox(
    const ConnectionDestination &destination, RouteLiveTelemetry *telemetry, QWidget *parent)
    : QWidget(parent)
    , m_destination(destination)
    , m_repaint(this)
{
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_telemetry is still null here, so passing null returns early and the box stays unwatched
    // until a later call.
    setTelemetry(telemetry);
}

void CurvePreviewBox::setDestination(const ConnectionDestination &destination)
{
    if (destination == m_destination)
        return;
    m_destination = destination;
    update();
}

void CurvePreviewBox::setTelemetry(RouteLiveTelemetry *telemetry)
{
    if (telemetry == m_telemetry)
        return;
    // Without this the former telemetry would go on marking the box. On the first call the handles
    // are empty and disconnecting them does nothing.
    disconnect(m_inputWatch);
    disconnect(m_runWatch);
    m_telemetry = telemetry;
    if (telemetry) {
        m_inputWatch = connect(telemetry, &RouteLiveTelemetry::lastInputValueChanged, this,
            [this] { m_repaint.mark(); });
        m_runWatch
            = connect(telemetry, &RouteLiveTelemetry::ran, this, [this] { m_repaint.mark(); });
    }
    update();
}

QSize CurvePreviewBox::sizeHint() const
{
    return QSize(300, boxHeight);
}

void CurvePreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(KitPaint::roundedRect(bounds, 6), Theme::background());
    QColor edge = Qt::white;
    edge.setAlphaF(0.07);
    painter.fillPath(KitPaint::outline(bounds, 6), edge);

    const QList<QPointF> points = curvePoints(m_destination, width(), height());
    // first() needs a non-empty list, so curvePoints must give at least one point.
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    QPen pen(Theme::accent(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);

    // The QPointer turns null once the telemetry object is destroyed; the dot is then placed for
    // an empty input.
    const std::optional<double> input
        = m_telemetry ? m_telemetry->lastInputValue() : std::optional<double>();
    const double fraction = CurvePreviewGeometry::liveFraction(m_destination, input);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::alive());
    painter.drawEllipse(CurvePreviewGeometry::dotRect(m_destination, fraction, width(), height()));
}
