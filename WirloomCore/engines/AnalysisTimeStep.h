#pragma once

// The time step of each analysis tick, measured on a monotonic clock. A clock that stalls, runs
// backwards or jumps never yields a step outside 4…200 ms (nor NaN), so the beat tracker never
// sees a burst of grid steps or a negative time.
class AnalysisTimeStep {
public:
    static constexpr double minimumStep = 0.004;
    static constexpr double maximumMeasuredStep = 0.2;
    static constexpr double maximumNominalStep = 0.05;

    // `now` is the clock in seconds; the nominal step is the window's duration. The gap since
    // the previous tick counts only while the capture runs and once there was a previous tick.
    double next(double now, int sampleCount, double sampleRate, bool running);

private:
    double m_lastTimestamp = 0;
};
