/*
 * Tempos from 9.2e18 up, just under 2^63, become dashes before the cast.
 */
#include "TempoText.h"

#include <cmath>

QString wholeBPMText(double bpm)
{
    if (!std::isfinite(bpm) || std::abs(bpm) >= 9.2e18)
        return QStringLiteral("--");
    return QString::number(static_cast<qint64>(std::round(bpm)));
}
