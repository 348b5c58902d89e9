/*
 * Keeps positions inside the unit cube by limiting each component at construction, and reads one
 * back by axis.
 */
#include "LeapVector3.h"

#include <cmath>

LeapVector3::LeapVector3(double x, double y, double z)
    : x(limitedToUnit(x))
    , y(limitedToUnit(y))
    , z(limitedToUnit(z))
{
}

double LeapVector3::component(LeapAxisSelection axis) const
{
    switch (axis) {
    case LeapAxisSelection::y:
        return y;
    case LeapAxisSelection::z:
        return z;
    case LeapAxisSelection::x:
    case LeapAxisSelection::xyz:
    case LeapAxisSelection::xy:
        return x;
    }
    return x;
}

double LeapVector3::limitedToUnit(double value)
{
    // NaN fails both comparisons below, so without this test it would pass through unchanged.
    if (std::isnan(value))
        return 0;
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}
