/*
 * Turns values into curve points and paints them in two passes: areaUnder() closes the points into
 * a polygon for fillArea(), and strokeCurve() draws the same points as a line. No state is shared,
 * so the caller must give both geometry functions the same width and base for the area's sides to
 * meet the curve's ends.
 */
#include "CurvePoints.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <algorithm>

QPolygonF curvePoints(
    std::span<const double> values, double width, double base, double amplitude, double lowest)
{
    // NaN fails both comparisons and so reaches the final 0.0. With `lowest` at 0, 1.4 becomes 1
    // and -0.2 becomes 0.
    const auto limited = [lowest](double value) {
        return value > lowest ? std::min(value, 1.0) : (value <= lowest ? lowest : 0.0);
    };
    QPolygonF points;
    if (values.size() == 1) {
        const double y = base - limited(values.front()) * amplitude;
        points << QPointF(0.0, y) << QPointF(width, y);
        return points;
    }
    // At least 1 when the loop runs, as a single value has returned above. Five values over a
    // width of 200 lie 50 apart.
    const double last = static_cast<double>(values.size()) - 1.0;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        points << QPointF(
            static_cast<double>(i) / last * width, base - limited(values[i]) * amplitude);
    }
    return points;
}

QPolygonF areaUnder(const QPolygonF &curve, double width, double base)
{
    QPolygonF area;
    area.reserve(curve.size() + 3);
    area << QPointF(0.0, base) << curve << QPointF(width, base) << QPointF(0.0, base);
    return area;
}

void strokeCurve(QPainter &painter, const QPolygonF &curve, const QPen &pen)
{
    QList<QLineF> segments;
    segments.reserve(curve.size());
    for (qsizetype index = 1; index < curve.size(); ++index)
        segments.append(QLineF(curve.at(index - 1), curve.at(index)));
    QPen flat = pen;
    flat.setCapStyle(Qt::FlatCap);
    // This pen and the empty brush stay set on the painter afterwards, whereas fillArea() restores
    // its state.
    painter.setPen(flat);
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(segments);
}

void fillArea(QPainter &painter, const QPolygonF &area, const QBrush &brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPolygon(area);
    painter.restore();
}
