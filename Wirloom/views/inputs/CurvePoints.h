#pragma once

#include <QPolygonF>
#include <span>

// The points of a drawn curve: the values spread evenly over `width`, each limited to
// `lowest`…1 and drawn `amplitude` per unit above `base` (y grows downwards). One value draws a
// flat line across the width; no value, no point. NaN values lie on the base.
QPolygonF curvePoints(std::span<const double> values, double width, double base, double amplitude,
    double lowest = 0.0);

// The closed area under such a curve, down to `base` at both ends.
QPolygonF areaUnder(const QPolygonF &curve, double width, double base);
