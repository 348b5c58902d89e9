/*
 * Gives each tick the real gap since the last one, capped, or the clamped duration of its samples
 * when there is no usable gap.
 */
#include "AnalysisTimeStep.h"

#include <algorithm>
#include <cmath>

double AnalysisTimeStep::next(double now, int sampleCount, double sampleRate, bool running)
{
    // 512 samples at 48000 Hz give about 10.7 ms; a rate of 0 counts as 8000, giving 64 ms,
    // clamped to 50.
    const double nominal = sampleCount / std::max(sampleRate, 8000.0);
    double step = std::clamp(nominal, minimumNominalStep, maximumNominalStep);
    // Returns before the timestamp is stored, so a bad reading cannot spoil the next gap.
    if (!std::isfinite(now))
        return step;
    const double gap = now - m_lastTimestamp;
    if (running && m_lastTimestamp != 0 && gap >= 0)
        step = std::min(gap, maximumMeasuredStep);
    // Stored even when not running, so the first gap after a pause does not span the pause.
    m_lastTimestamp = now;
    return step;
}
