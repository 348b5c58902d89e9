#include "SensorChangeFilter.h"

#include <cmath>

SensorChangeFilter::SensorChangeFilter(Extremes extremes)
    : m_extremes(extremes)
{
}

std::optional<double> SensorChangeFilter::pass(const QString &key, double value, double threshold)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const bool extreme = value == 0.0 || value == 1.0;
    const auto previous = m_lastSent.constFind(key);
    if (previous != m_lastSent.constEnd() && std::abs(*previous - value) < threshold
        && !(extreme && m_extremes == Extremes::alwaysPass))
        return std::nullopt;
    m_lastSent.insert(key, value);
    return roundedToThousandths(value);
}

std::optional<double> SensorChangeFilter::lastSent(const QString &key) const
{
    const auto found = m_lastSent.constFind(key);
    if (found == m_lastSent.constEnd())
        return std::nullopt;
    return *found;
}

double SensorChangeFilter::roundedToThousandths(double value)
{
    // Beyond this magnitude a double holds no thousandths, and scaling could overflow.
    if (!(std::abs(value) < 1e15))
        return value;
    // Adding zero turns a rounded -0 into 0, so a resting control never reads "-0".
    return std::round(value * 1000.0) / 1000.0 + 0.0;
}
