/*
 * Maps the tracker's normalised space onto the canvas and turns a drag back into such a position.
 * The small helpers give width, floor and ceiling for a depth, and project3D combines them for a
 * point. The grid functions use the same helpers or repeat their numbers, so floor, wall and hand
 * stay aligned only if a change reaches all of them. Nothing here keeps state.
 */
#include "HandStageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int gridDivisions = 6;
constexpr int wallRows = 4;

double perspectiveScale(double depth)
{
    return 0.44 + 0.56 * depth;
}

double floorY(double depth, double height)
{
    return 0.36 * height + (0.89 * height - 0.36 * height) * depth;
}

double ceilingY(double depth, double height)
{
    return 0.22 * height * (1.0 - 0.35 * depth);
}

// A NaN fails the comparison and comes out as the lowest bound.
double limited(double value, double lowest, double highest)
{
    return value > lowest ? std::min(value, highest) : lowest;
}

// A coordinate that is not a finite number is drawn at 0: a point at infinity has no place on
// the canvas, and the painter warns about every one.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}
} // namespace

namespace HandStageGeometry {
QPointF project3D(double nx, double ny, double nz, double width, double height)
{
    const double xs = 2.0 * (finiteOrZero(nx) - 0.5);
    // For a finite nz this works out to nz itself: 0 is the far edge, 1 the near one.
    const double depth = (2.0 * (finiteOrZero(nz) - 0.5) + 1.0) / 2.0;
    const double rise = limited(ny, 0.0, 1.0);
    const double floor = floorY(depth, height);
    const double x = 0.5 * width + xs * 0.4 * width * perspectiveScale(depth);
    return { x, floor - 0.88 * rise * (floor - ceilingY(depth, height)) };
}

LeapVector3 dragPosition(QPointF location, QSizeF viewSize)
{
    const double width = std::max(viewSize.width(), 1.0);
    const double height = std::max(viewSize.height(), 1.0);
    const double x = limited(location.x() / width, 0.0, 1.0);
    const double y = limited(1.0 - location.y() / height, 0.0, 1.0);
    // The bottom right corner (x 1, y 0) gives 0.5 + 0.175 + 0.125 = 0.8, the top left corner 0.2.
    const double z = limited(0.5 + 0.35 * (x - 0.5) - 0.25 * (y - 0.5), 0.05, 0.95);
    return LeapVector3(x, y, z);
}

QList<QLineF> floorLines(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    QList<QLineF> lines;
    for (int i = 0; i <= gridDivisions; ++i) {
        const double u = static_cast<double>(i) / gridDivisions;
        lines << QLineF(project3D(u, 0, 0, w, h), project3D(u, 0, 1, w, h));
        const double halfWidth = 0.4 * w * perspectiveScale(u);
        const double y = floorY(u, h);
        lines << QLineF(0.5 * w - halfWidth, y, 0.5 * w + halfWidth, y);
    }
    return lines;
}

QList<QLineF> wallLines(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    QList<QLineF> lines;
    for (int i = 0; i <= gridDivisions; ++i) {
        const double u = static_cast<double>(i) / gridDivisions;
        lines << QLineF(project3D(u, 0, 0, w, h), project3D(u, 1, 0, w, h));
    }
    for (int k = 1; k <= wallRows; ++k) {
        // These are project3D's formulas at depth 0: floor 0.36, ceiling 0.22, and a half width of
        // 0.4 × 0.44 = 0.176.
        const double y
            = 0.36 * h - 0.88 * (static_cast<double>(k) / wallRows) * (0.36 * h - 0.22 * h);
        lines << QLineF(0.5 * w - 0.176 * w, y, 0.5 * w + 0.176 * w, y);
    }
    return lines;
}
} // namespace HandStageGeometry
