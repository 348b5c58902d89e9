#pragma once

// The time step of each analysis tick, measured on a monotonic clock, so that the beat tracker's
// time runs with real time whatever the timer rate and however irregularly the timer fires. A
// clock that stalls, runs backwards, jumps or is not a number never yields a step outside
// 0…200 ms (nor NaN): the tracker never sees a burst of grid steps or a negative time.
class AnalysisTimeStep {
public:
    static constexpr double minimumNominalStep = 0.004;
    static constexpr double maximumNominalStep = 0.05;
    static constexpr double maximumMeasuredStep = 0.2;

    // `now` is the clock in seconds. The gap since the previous tick is the step while the
    // capture runs; the first tick, and a clock that went backwards, take the window's duration.
    double next(double now, int sampleCount, double sampleRate, bool running);

private:
    double m_lastTimestamp = 0;
};
