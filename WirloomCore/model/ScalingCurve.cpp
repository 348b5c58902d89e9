/*
 * Maps a number from an input range to an output range through a response curve. map normalises
 * the value to t, shapes it with apply and scales it to the output; the uncapped linear case
 * returns before clamping so that it can extrapolate.
 */
#include "ScalingCurve.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr VocabularyEntry<ScalingCurve> scalingCurveEntries[] = {
    { ScalingCurve::linear, "linear", "Linéaire", "Linear" },
    { ScalingCurve::exponential, "exponential", "Exponentielle (x²)", "Exponential (x²)" },
    { ScalingCurve::logarithmic, "logarithmic", "Logarithmique (√x)", "Logarithmic (√x)" },
    { ScalingCurve::sCurve, "s_curve", "Courbe en S", "S-Curve" },
    { ScalingCurve::step, "step", "Seuil (0/1)", "Threshold (0/1)" },
};

// std::max/std::min in this order let a NaN through, which keeps map's NaN-in, NaN-out contract.
double clampUnit(double x)
{
    return std::min(std::max(x, 0.0), 1.0);
}
} // namespace

std::span<const VocabularyEntry<ScalingCurve>> Vocabulary<ScalingCurve>::entries()
{
    return scalingCurveEntries;
}

QString shortSymbol(ScalingCurve curve)
{
    switch (curve) {
    case ScalingCurve::linear:
        return QStringLiteral("╱");
    case ScalingCurve::exponential:
        return QStringLiteral("╭");
    case ScalingCurve::logarithmic:
        return QStringLiteral("╯");
    case ScalingCurve::sCurve:
        return QStringLiteral("∿");
    case ScalingCurve::step:
        return QStringLiteral(" _|¯");
    }
    return {};
}

namespace ScalingCurves {
double apply(ScalingCurve curve, double x)
{
    const double c = clampUnit(x);
    switch (curve) {
    case ScalingCurve::linear:
        return x;
    case ScalingCurve::exponential:
        return c * c;
    case ScalingCurve::logarithmic:
        return std::sqrt(c);
    case ScalingCurve::sCurve:
        // Flat at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5.
        return c * c * (3.0 - 2.0 * c);
    case ScalingCurve::step:
        return x >= 0.5 ? 1.0 : 0.0;
    }
    return x;
}

double map(double value, double inMin, double inMax, bool cap, double outMin, double outMax,
    ScalingCurve curve)
{
    const double span = inMax - inMin;
    // The negated test also catches a NaN bound, which would fail a plain "<=" comparison.
    if (!(std::abs(span) > 1e-12))
        return outMin;
    // A reversed input range works: 0.25 between 1 and 0 gives -0.75 / -1 = 0.75.
    double t = (value - inMin) / span;
    // With 0…10 mapped to 0…100, 15 gives 150 here.
    if (!cap && curve == ScalingCurve::linear)
        return outMin + t * (outMax - outMin);
    // The curves are defined on 0…1 only, so t is clamped even without the cap.
    t = clampUnit(t);
    // With the same ranges, 5 on the exponential curve gives t = 0.5 and a result of 25.
    const double out = (outMax - outMin) * apply(curve, t) + outMin;
    if (!cap)
        return out;
    // outMin may exceed outMax for an inverted output, so the bounds are sorted before the cap.
    const double lower = std::min(outMin, outMax);
    const double upper = std::max(outMin, outMax);
    return std::min(std::max(out, lower), upper);
}
} // namespace ScalingCurves
