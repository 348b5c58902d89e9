/*
 * Computes coordinates for the rhythm canvas from its size and from the tempo and beat values
 * passed to each call; it paints nothing and keeps no beat state. gridLines takes its step from
 * beatSpacing, and a NaN tempo runs through the arithmetic until gridLines turns it into an empty
 * list.
 */
#include "RhythmBoxGeometry.h"

#include <algorithm>
#include <cmath>

RhythmBoxGeometry::RhythmBoxGeometry(QSizeF size)
    : m_width(std::max(size.width(), 0.0))
    , m_height(std::max(size.height(), 0.0))
{
}

double RhythmBoxGeometry::tempogramAmplitude() const
{
    // At the height of 122 this gives 40.56 - 6 = 34.56; a very low canvas still gets 4.
    return std::max(tempogramBottom() - tempogramTop(), 10.0) - 6.0;
}

double RhythmBoxGeometry::drawnTempo(double bpm)
{
    if (std::isnan(bpm))
        return bpm;
    return std::clamp(bpm, slowestTempo, fastestTempo);
}

double RhythmBoxGeometry::beatSpacing(double tempo) const
{
    // For a width of 220 at 120 BPM: 0.5 * 100 = 50, under the cap of 77. The argument order
    // matters: std::min and std::max return their first argument when it is NaN.
    return std::max(
        std::min((60.0 / tempo) * (m_width / 2.2), 0.35 * m_width), narrowestBeatSpacing);
}

QList<RhythmGridLine> RhythmBoxGeometry::gridLines(
    double tempo, double beatPhase, int beatCount) const
{
    const double spacing = beatSpacing(tempo);
    const double newest = m_width - beatPhase * spacing;
    // The negated comparison also catches NaN.
    if (!(newest >= 0.0) || !std::isfinite(newest))
        return {};
    const double step = spacing / 2.0;
    // A phase below 0 puts the newest beat right of the canvas: its lines there are skipped
    // rather than walked through one by one.
    const auto first = static_cast<qint64>(std::max(0.0, std::ceil((newest - m_width) / step)));
    QList<RhythmGridLine> lines;
    for (qint64 i = first;; ++i) {
        const double x = newest - static_cast<double>(i) * step;
        if (x < 0.0)
            break;
        RhythmGridLine line { x, i % 2 == 0, false };
        if (line.isBeat) {
            // With beatCount 5 the newest line has beatsBack 4 and is accented, as is the one four
            // beats earlier, with 0.
            const qint64 beatsBack = qint64 { beatCount } - 1 - i / 2;
            line.isAccent = beatsBack % 4 == 0;
        }
        lines.append(line);
    }
    return lines;
}

QList<QLineF> RhythmBoxGeometry::halfBeatDashes(double x) const
{
    constexpr double dash = 2.0;
    QList<QLineF> dashes;
    // The last dash is cut at the grid's bottom.
    for (double y = gridTop(); y < gridBottom(); y += 2 * dash)
        dashes.append(QLineF(x, y, x, std::min(y + dash, gridBottom())));
    return dashes;
}

std::optional<double> RhythmBoxGeometry::tempoX(double tempo) const
{
    if (std::isnan(tempo))
        return std::nullopt;
    // 120 BPM falls at half the width; tempi outside the axis give an x off the canvas.
    return (tempo - slowestTempo) / (fastestTempo - slowestTempo) * m_width;
}
