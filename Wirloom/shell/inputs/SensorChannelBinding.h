#pragma once

#include "model/ConnectionDocument.h"
#include "model/SensorChannelDescriptor.h"

#include <QHash>
#include <optional>

// What a row of the inputs sheet's channel table shows of one sensor channel: the route bound
// to it, its live value and its target.
namespace SensorChannelBinding {
// The first route of the document reading the channel (same kind, address equal ignoring case).
std::optional<ConnectionRoute> boundRoute(
    const ConnectionDocument &document, const SensorChannelDescriptor &channel);
// The bound route's last input, else the last value heard on the channel's path, else 0.
double rawValue(const std::optional<ConnectionRoute> &bound,
    const QHash<QString, double> &sensorValues, const SensorChannelDescriptor &channel);
// Within the channel's range, 0…1; a range of no width counts as one of 0.000001.
double normalisedValue(double raw, const SensorChannelDescriptor &channel);
// "0.0" near a whole number, else two decimals; a decimal comma in French; "—" when not finite.
QString faderLabel(double raw);
// The numbered badge of the bound target, else of the first target, else "1 ➛ Kinevo".
QString targetLabel(
    const ConnectionDocument &document, const std::optional<ConnectionRoute> &bound);
// The target the address field completes against: the bound one, else the first.
std::optional<QUuid> fieldTarget(
    const ConnectionDocument &document, const std::optional<ConnectionRoute> &bound);
// The channel's value for a fader fraction, as a test scrub sends it.
double scrubValue(const SensorChannelDescriptor &channel, double fraction);
} // namespace SensorChannelBinding
