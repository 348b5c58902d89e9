#include "AnalysisTimeStep.h"

#include <algorithm>
#include <cmath>

double AnalysisTimeStep::next(double now, int sampleCount, double sampleRate, bool running)
{
    const double nominal = sampleCount / std::max(sampleRate, 8000.0);
    double step = std::clamp(nominal, minimumStep, maximumNominalStep);
    if (running && m_lastTimestamp != 0 && std::isfinite(now)) {
        const double gap = now - m_lastTimestamp;
        if (gap >= 0.75 * nominal)
            step = std::clamp(gap, minimumStep, maximumMeasuredStep);
    }
    if (std::isfinite(now))
        m_lastTimestamp = now;
    return step;
}
