#pragma once

#include "Vocabulary.h"

// The response curve between a destination's input and output ranges.
enum class ScalingCurve { linear, exponential, logarithmic, sCurve, step };

template <> struct Vocabulary<ScalingCurve> {
    static std::span<const VocabularyEntry<ScalingCurve>> entries();
};

// A one-glyph picture for compact table cells (the step symbol is four characters).
QString shortSymbol(ScalingCurve curve);

namespace ScalingCurves {
// The curve alone: linear keeps x, the others work on x clamped to 0…1 (step tests x itself).
double apply(ScalingCurve curve, double x);

// The one range mapping of the system. A degenerate input range gives `outMin`; `cap` keeps the
// result inside the output range; an uncapped linear curve extrapolates. NaN in gives NaN out
// (step gives `outMin`).
double map(double value, double inMin, double inMax, bool cap, double outMin, double outMax,
    ScalingCurve curve);
} // namespace ScalingCurves
