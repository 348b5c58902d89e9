/*
 * Turns a destination's scaling curve into points to draw and places the live dot on it.
 * curvePoints and dotRect share one mapping, made by plotOf and Plot::at, so they line up only
 * when both are given the same box. liveFraction yields the kind of fraction dotRect takes.
 */
#include "CurvePreviewGeometry.h"

#include "model/ScalingCurve.h"

#include <algorithm>
#include <cmath>

namespace {
struct Plot {
    double width;
    double height;
    bool flipped;

    QPointF at(const ConnectionDestination &destination, double t) const
    {
        using CurvePreviewGeometry::margin;
        const double a = ScalingCurves::apply(destination.curve, t);
        // Pixel y grows downwards. In a box 60 high the plot is 40 high: a curve value of 1 lands
        // at y = 10, or at y = 50 when flipped.
        const double y = flipped ? margin + height * a : margin + height * (1.0 - a);
        return { margin + width * t, y };
    }
};

Plot plotOf(const ConnectionDestination &destination, double w, double h)
{
    using CurvePreviewGeometry::margin;
    return { std::max(w - 2 * margin, 1.0), std::max(h - 2 * margin, 1.0),
        destination.outMax < destination.outMin };
}
} // namespace

QList<QPointF> curvePoints(const ConnectionDestination &destination, double w, double h)
{
    const Plot plot = plotOf(destination, w, h);
    QList<QPointF> points;
    points.reserve(CurvePreviewGeometry::segments + 1);
    for (int i = 0; i <= CurvePreviewGeometry::segments; ++i)
        points.append(plot.at(destination, double(i) / CurvePreviewGeometry::segments));
    return points;
}

namespace CurvePreviewGeometry {

double liveFraction(const ConnectionDestination &destination, std::optional<double> lastInput)
{
    const double span = destination.inMax - destination.inMin;
    // The negated comparison also catches a NaN span. A negative span passes: with an input range
    // of 1…0, a value of 0.25 gives 0.75.
    if (!lastInput || !(std::abs(span) > 1e-9))
        return 0.0;
    const double fraction = (*lastInput - destination.inMin) / span;
    // Negated so that a NaN fraction gives 0 as well.
    if (!(fraction > 0.0))
        return 0.0;
    return std::min(fraction, 1.0);
}

QRectF dotRect(const ConnectionDestination &destination, double fraction, double w, double h)
{
    const QPointF centre
        = plotOf(destination, w, h).at(destination, std::clamp(fraction, 0.0, 1.0));
    return { centre.x() - dotSize / 2, centre.y() - dotSize / 2, dotSize, dotSize };
}

} // namespace CurvePreviewGeometry
