#pragma once

#include <QHash>
#include <QString>
#include <optional>

// Keeps a moving control from flooding the router: a value that has barely moved since the last
// one forwarded under the same key is dropped; what passes is forwarded rounded to thousandths.
// The memory lives as long as the filter and is never cleared.
class SensorChangeFilter {
public:
    enum class Extremes {
        // Exact 0 and 1 go through the threshold like any other value.
        filtered,
        // Exact 0 and 1 always pass, so full presses and releases are never lost.
        alwaysPass,
    };

    explicit SensorChangeFilter(Extremes extremes);

    // The value to forward under `key`, or nothing when it is dropped. A value that passes is
    // remembered unrounded. Non-finite values never pass and are not remembered.
    std::optional<double> pass(const QString &key, double value, double threshold);

    // The last value forwarded under `key`, unrounded.
    std::optional<double> lastSent(const QString &key) const;

    // Thousandths, halves away from zero.
    static double roundedToThousandths(double value);

private:
    Extremes m_extremes;
    QHash<QString, double> m_lastSent;
};
