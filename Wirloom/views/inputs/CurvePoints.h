#pragma once

#include <QPolygonF>
#include <span>

class QBrush;
class QPainter;
class QPen;

// The points of a drawn curve: the values spread evenly over `width`, each limited to
// `lowest`…1 and drawn `amplitude` per unit above `base` (y grows downwards). One value draws a
// flat line across the width; no value, no point. NaN values lie on the base.
QPolygonF curvePoints(std::span<const double> values, double width, double base, double amplitude,
    double lowest = 0.0);

// The closed area under such a curve, down to `base` at both ends.
QPolygonF areaUnder(const QPolygonF &curve, double width, double base);

// Strokes a curve as separate segments with flat ends. Qt strokes a joined polyline of a
// hundred points several times slower, and at the widths of these drawings the joins do not
// show.
void strokeCurve(QPainter &painter, const QPolygonF &curve, const QPen &pen);
// Fills an area without antialiasing, which costs a fraction of it: its upper edge lies under
// the curve stroked over it, and its other edges are straight.
void fillArea(QPainter &painter, const QPolygonF &area, const QBrush &brush);
