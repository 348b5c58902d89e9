#pragma once

#include "GameControllerBackend.h"

#include <optional>

// Estimates a controller's gravity from its accelerometer. The accelerometer measures gravity
// plus every shake of the hands; a low-pass filter keeps the slow part, which is the tilt.
class GravityEstimator {
public:
    // One accelerometer sample in m/s², as the platform reports it (gravity reads as an
    // acceleration away from the earth). Non-finite samples are ignored.
    void addSample(double x, double y, double z);
    // Gravity in g, pointing towards the earth; nothing before the first sample.
    std::optional<GravityVector> gravity() const { return m_gravity; }

    // Share of each new sample in the estimate.
    static constexpr double smoothing = 0.1;
    static constexpr double standardGravity = 9.80665;

private:
    std::optional<GravityVector> m_gravity;
};
