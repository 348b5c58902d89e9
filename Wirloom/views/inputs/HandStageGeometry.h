#pragma once

#include "engines/LeapVector3.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>

// The perspective of the 3D hand stage: a floor trapezium from 36 % of the height (far, narrow)
// down to 89 % (near, wide), a back wall above its far edge, and the hand tracker's normalised
// space placed on them (x left to right, y up from the floor, z from far to near).
namespace HandStageGeometry {
// The canvas point of a normalised position. The height is limited to 0…1; x and z are not, so
// a point outside the tracked space lands outside the floor. Coordinates that are not finite
// count as 0.
QPointF project3D(double nx, double ny, double nz, double width, double height);

// The position a drag at `location` reports: x and y as fractions of the view (up is high),
// limited to 0…1, and a depth that comes nearer to the right and the bottom. A view of zero
// size counts as 1 × 1.
LeapVector3 dragPosition(QPointF location, QSizeF viewSize);

// The floor grid, 7 depth lines and 7 cross lines, interleaved as they are drawn.
QList<QLineF> floorLines(QSizeF size);
// The back wall: 7 uprights, then 4 horizontals.
QList<QLineF> wallLines(QSizeF size);
} // namespace HandStageGeometry
