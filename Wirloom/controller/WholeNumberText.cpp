#include "WholeNumberText.h"

#include <cmath>

QString wholeNumberText(double value)
{
    // 2^63 is the first magnitude a 64-bit integer cannot hold.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || std::abs(value) >= limit)
        return QStringLiteral("—");
    return QString::number(static_cast<qint64>(std::lround(value)));
}
