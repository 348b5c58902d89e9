#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the live widgets of a route row show, from the route's telemetry.
namespace RouteLiveReadings {
// A trigger lights the LED and fills the source chip for this long.
constexpr qint64 recencyNs = 450'000'000;

// Now on the monotonic clock the router stamps each trigger with, for the widgets that light
// while a trigger is recent.
qint64 nowNs();

// Strictly less than 0.45 s after a trigger seen in this process, on the monotonic clock. Without
// a stamp (a time restored from a document) nothing is recent.
bool isRecent(std::optional<qint64> triggeredNs, qint64 nowNs);

// Where a fader stands: the value within min…max, clamped to 0…1, with the bounds in their
// stored order so that an inverted range fills from the right; 0 without a value or range.
double faderFraction(std::optional<double> value, double min, double max);

// "%.1f" for a whole number, "%.2f" otherwise, with a decimal comma unless the interface is in
// English; "—" without a finite value.
QString faderLabel(std::optional<double> value);
} // namespace RouteLiveReadings
