/*
 * Converts a route's telemetry into the lit state, fill and label of its live widgets. isRecent
 * takes the current time as an argument, and nowNs supplies it.
 */
#include "RouteLiveReadings.h"

#include "controller/RouteSendPacer.h"
#include "model/Localization.h"

#include <cmath>

namespace RouteLiveReadings {
qint64 nowNs()
{
    return RouteSendPacer::monotonicNanoseconds();
}

bool isRecent(std::optional<qint64> triggeredNs, qint64 nowNs)
{
    return triggeredNs && nowNs - *triggeredNs < recencyNs;
}

double faderFraction(std::optional<double> value, double min, double max)
{
    if (!value || !(std::abs(max - min) > 1e-9))
        return 0.0;
    // In an inverted range both differences are negative: 2 within 10…0 gives -8 / -10 = 0.8.
    const double fraction = (*value - min) / (max - min);
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

QString faderLabel(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QStringLiteral("—");
    const bool whole = std::abs(*value - std::round(*value)) < 1e-4;
    QString text = QString::asprintf(whole ? "%.1f" : "%.2f", *value);
    if (!Localization::isEnglish())
        text.replace(u'.', u',');
    return text;
}
} // namespace RouteLiveReadings
