#pragma once

// The ranges of the engine settings the module sections tune. A value from a slider or the
// keyboard is limited to its range before it reaches the engine or the document.
struct TuningRange {
    double lower;
    double upper;

    // NaN gives the lower bound.
    constexpr double clamp(double value) const
    {
        return value > lower ? (value < upper ? value : upper) : lower;
    }
};

namespace ModuleTuning {
constexpr TuningRange gain { 0.2, 4.0 };
constexpr TuningRange smoothing { 0.0, 0.92 };
constexpr TuningRange beatSensitivity { 0.1, 1.0 };
constexpr TuningRange silenceThreshold { 0.005, 0.5 };
} // namespace ModuleTuning
