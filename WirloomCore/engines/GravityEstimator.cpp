/*
 * Keeps a running gravity estimate: the first finite sample is taken whole, and each later one
 * moves the estimate a tenth of the way towards itself.
 */
#include "GravityEstimator.h"

#include <cmath>

void GravityEstimator::addSample(double x, double y, double z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    // The sign flips to point towards the earth: a reading of y = 9.80665 becomes -1 g.
    const GravityVector sample { -x / standardGravity, -y / standardGravity, -z / standardGravity };
    if (!m_gravity) {
        m_gravity = sample;
        return;
    }
    m_gravity->x += smoothing * (sample.x - m_gravity->x);
    m_gravity->y += smoothing * (sample.y - m_gravity->y);
    m_gravity->z += smoothing * (sample.z - m_gravity->z);
}
