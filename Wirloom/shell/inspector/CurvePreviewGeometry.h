#pragma once

#include "model/ConnectionDestination.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

// The drawing of a destination's response curve in a box of w × h pixels: a 10-pixel margin on
// every side (a plot at least 1 pixel each way), the curve sampled at 41 even steps of the
// normalised input, rising to the right, or falling when the output range is strictly inverted.
QList<QPointF> curvePoints(const ConnectionDestination &destination, double w, double h);

namespace CurvePreviewGeometry {
constexpr double margin = 10.0;
constexpr int segments = 40;
constexpr double dotSize = 8.0;

// Where the live input sits along the input range, 0…1; 0 without an input or with an empty range.
double liveFraction(const ConnectionDestination &destination, std::optional<double> lastInput);
// The square the live dot is drawn in, on the curve at that fraction.
QRectF dotRect(const ConnectionDestination &destination, double fraction, double w, double h);
} // namespace CurvePreviewGeometry
