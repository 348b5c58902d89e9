/*
 * Finds the route that reads a sensor channel and derives the row's number, fader position and
 * target. The result of boundRoute is what rawValue, targetLabel and fieldTarget take, and the raw
 * value is then the input of normalisedValue and faderLabel.
 */
#include "SensorChannelBinding.h"

#include "model/Localization.h"

#include <algorithm>
#include <cmath>

namespace SensorChannelBinding {
std::optional<ConnectionRoute> boundRoute(
    const ConnectionDocument &document, const SensorChannelDescriptor &channel)
{
    for (const ConnectionRoute &route : document.routes) {
        if (route.source.kind == channel.kind
            && route.source.oscAddress.compare(channel.path, Qt::CaseInsensitive) == 0)
            return route;
    }
    return std::nullopt;
}

double rawValue(const std::optional<ConnectionRoute> &bound,
    const QHash<QString, double> &sensorValues, const SensorChannelDescriptor &channel)
{
    if (bound && bound->lastInputValue)
        return *bound->lastInputValue;
    return sensorValues.value(channel.path, 0.0);
}

double normalisedValue(double raw, const SensorChannelDescriptor &channel)
{
    const double span = std::max(channel.defaultMax - channel.defaultMin, 0.000001);
    const double fraction = (raw - channel.defaultMin) / span;
    // NaN would pass through std::clamp unchanged, so it is caught first. An infinite value is
    // clamped to one end.
    if (std::isnan(fraction))
        return 0.0;
    return std::clamp(fraction, 0.0, 1.0);
}

QString faderLabel(double raw)
{
    if (!std::isfinite(raw))
        return QStringLiteral("—");
    // 2.99996 lies within 0.0001 of 3 and shows as "3.0", while 0.25 shows as "0.25".
    const int decimals = std::abs(raw - std::round(raw)) <= 0.0001 ? 1 : 2;
    QString text = QString::asprintf("%.*f", decimals, raw);
    if (!Localization::isEnglish())
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString targetLabel(const ConnectionDocument &document, const std::optional<ConnectionRoute> &bound)
{
    std::optional<OSCTarget> shown;
    // A target id that the document cannot resolve leaves this empty, and the first target steps
    // in below.
    if (bound)
        shown = document.target(bound->primaryDestination().targetID);
    if (!shown && !document.targets.isEmpty())
        shown = document.targets.first();
    return shown ? shown->numberedBadge() : QStringLiteral("1 ➛ Kinevo");
}

std::optional<QUuid> fieldTarget(
    const ConnectionDocument &document, const std::optional<ConnectionRoute> &bound)
{
    if (bound) {
        // The bound id is returned as stored, without a lookup in the document.
        const std::optional<QUuid> id = bound->primaryDestination().targetID;
        if (id)
            return id;
    }
    if (document.targets.isEmpty())
        return std::nullopt;
    return document.targets.first().id;
}

double scrubValue(const SensorChannelDescriptor &channel, double fraction)
{
    // The fraction is not clamped. On a range of -1…1, a fraction of 0.25 gives -1 + 2 × 0.25 =
    // -0.5.
    return channel.defaultMin + (channel.defaultMax - channel.defaultMin) * fraction;
}
} // namespace SensorChannelBinding
