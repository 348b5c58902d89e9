/*
 * Maps a selection's 0…1 fractions to pixels in a box and back, and works out what the selection
 * yields for an audio frame. A drag begins with handleAt, which turns the press into a handle;
 * dragged then takes that handle, the selection at the press, the latest one and the whole
 * translation, and returns a new selection. The box size is the only state, so the caller keeps
 * the handle and the start selection for the length of the drag. The frame functions need no box:
 * they weigh the band's peak or a descriptor against the level window.
 */
#include "SpectrumBoxGeometry.h"

#include "model/ConnectionSource.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamps to 0…1; NaN counts as 0, so that no drag writes it.
double unit(double value)
{
    // A comparison with NaN is false, so NaN takes the 0.0 branch; std::clamp would hand it back.
    return value > 0.0 ? std::min(value, 1.0) : 0.0;
}

// The edges a press is near: two at once make a corner, none makes a move.
struct EdgeProximity {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
};

DragHandle handleFor(const EdgeProximity &near)
{
    // Left is asked before right, so on a band so narrow that both are within reach the left edge
    // wins.
    if (near.top)
        return near.left ? DragHandle::topLeft
            : near.right ? DragHandle::topRight
                         : DragHandle::top;
    if (near.bottom)
        return near.left ? DragHandle::bottomLeft
            : near.right ? DragHandle::bottomRight
                         : DragHandle::bottom;
    return near.left ? DragHandle::left : near.right ? DragHandle::right : DragHandle::move;
}

bool movesLeft(DragHandle handle)
{
    return handle == DragHandle::left || handle == DragHandle::topLeft
        || handle == DragHandle::bottomLeft;
}

bool movesRight(DragHandle handle)
{
    return handle == DragHandle::right || handle == DragHandle::topRight
        || handle == DragHandle::bottomRight;
}

bool movesTop(DragHandle handle)
{
    return handle == DragHandle::top || handle == DragHandle::topLeft
        || handle == DragHandle::topRight;
}

bool movesBottom(DragHandle handle)
{
    return handle == DragHandle::bottom || handle == DragHandle::bottomLeft
        || handle == DragHandle::bottomRight;
}

// The whole selection slides, keeping its spans, as far as the box allows.
SpectrumSelection moved(const SpectrumSelection &start, double dx, double dy)
{
    const double freqSpan = start.freqMax - start.freqMin;
    const double levelSpan = start.levelMax - start.levelMin;
    // Bounding the lower end by 1 - span, instead of clamping both ends, keeps the span: 0.5…0.8
    // moved by 0.4 stops at 0.7…1.0.
    const double freq = std::min(std::max(start.freqMin + dx, 0.0), 1.0 - freqSpan);
    const double level = std::min(std::max(start.levelMin + dy, 0.0), 1.0 - levelSpan);
    return { unit(freq), unit(freq + freqSpan), unit(level), unit(level + levelSpan) };
}
} // namespace

SpectrumBoxGeometry::SpectrumBoxGeometry(QSizeF size)
    : m_width(std::max(size.width(), 1.0))
    , m_height(std::max(size.height(), 1.0))
{
}

double SpectrumBoxGeometry::usableHeight() const
{
    // 14 is the 6 under the baseline plus the 8 above level 1: at height 100, level 0 sits at y 94
    // and level 1 at y 8. The floor of 1 keeps dragged from dividing by zero.
    return std::max(m_height - 14.0, 1.0);
}

QRectF SpectrumBoxGeometry::drawnRect(const SpectrumSelection &selection) const
{
    const double x1 = xAt(unit(selection.freqMin));
    const double x2 = xAt(unit(selection.freqMax));
    const double y1 = yAt(unit(selection.levelMin));
    const double y2 = yAt(unit(selection.levelMax));
    // Reversed ends still give positive sides. The minimum side grows right and down from the
    // corner, which stays put.
    return { std::min(x1, x2), std::min(y1, y2), std::max(std::abs(x2 - x1), minimumDrawnSide),
        std::max(std::abs(y1 - y2), minimumDrawnSide) };
}

DragHandle SpectrumBoxGeometry::handleAt(const SpectrumSelection &selection, QPointF press) const
{
    const double left = xAt(selection.freqMin);
    const double right = xAt(selection.freqMax);
    const double bottom = yAt(selection.levelMin);
    const double top = yAt(selection.levelMax);
    // An edge can be taken only along the selection's own extent, lengthened by edgeReach so that
    // a press just outside a corner still takes that corner.
    const bool withinHeight = press.y() >= top - edgeReach && press.y() <= bottom + edgeReach;
    const bool withinWidth = press.x() >= left - edgeReach && press.x() <= right + edgeReach;
    EdgeProximity near;
    near.left = std::abs(press.x() - left) <= edgeReach && withinHeight;
    near.right = std::abs(press.x() - right) <= edgeReach && withinHeight;
    near.top = std::abs(press.y() - top) <= edgeReach && withinWidth;
    // On a window too low to tell its edges apart the top edge wins.
    near.bottom = !near.top && std::abs(press.y() - bottom) <= edgeReach && withinWidth;
    // A press far outside the selection sets no flag and gives move, just as one well inside does.
    return handleFor(near);
}

SpectrumSelection SpectrumBoxGeometry::dragged(DragHandle handle, const SpectrumSelection &start,
    const SpectrumSelection &current, QPointF translation) const
{
    const double dx = translation.x() / m_width;
    // Screen y grows downwards and levels upwards, hence the minus sign.
    const double dy = -translation.y() / usableHeight();
    if (handle == DragHandle::move)
        return moved(start, dx, dy);
    SpectrumSelection result = current;
    // The moving end is measured from start, since translation covers the whole drag, but stopped
    // by the opposite end in current. With start.freqMin 0.2, dx 0.5 and current.freqMax 0.6 it
    // would reach 0.7 and is held at 0.56. A corner handle passes two of these tests, one for each
    // axis.
    if (movesLeft(handle))
        result.freqMin
            = unit(std::min(std::max(start.freqMin + dx, 0.0), current.freqMax - minimumSpan));
    if (movesRight(handle))
        result.freqMax
            = unit(std::min(std::max(start.freqMax + dx, current.freqMin + minimumSpan), 1.0));
    if (movesBottom(handle))
        result.levelMin
            = unit(std::min(std::max(start.levelMin + dy, 0.0), current.levelMax - minimumSpan));
    if (movesTop(handle))
        result.levelMax
            = unit(std::min(std::max(start.levelMax + dy, current.levelMin + minimumSpan), 1.0));
    return result;
}

bool isDescriptorMode(AudioInteractionMode mode)
{
    // Written as an exclusion: a mode added to the enum counts as a descriptor mode unless it is
    // named here, which matches the default case in currentNormalizedOutput.
    return mode != AudioInteractionMode::amplitude && mode != AudioInteractionMode::peak
        && mode != AudioInteractionMode::beat;
}

double fftPeakInsideBox(std::span<const double> fftCurve, const SpectrumSelection &selection)
{
    return ConnectionSource::bandPeak(fftCurve, selection.freqMin, selection.freqMax);
}

double currentNormalizedOutput(
    AudioInteractionMode mode, const SpectrumSelection &selection, const AudioSpectrumLevels &frame)
{
    // The floor keeps the divisions below finite for a flat or reversed window.
    const double span = std::max(selection.levelMax - selection.levelMin, 0.01);
    const double peak = fftPeakInsideBox(frame.fftCurve, selection);
    // A peak that does not rise above the window's bottom silences the descriptor modes as well,
    // bpm excepted.
    if (mode != AudioInteractionMode::bpm && !frame.fftCurve.isEmpty()
        && selection.levelMin >= peak)
        return 0.0;
    // Open once the peak reaches the top of the window, not merely its bottom.
    const double peakGate = selection.levelMax <= peak ? 1.0 : 0.0;
    switch (mode) {
    case AudioInteractionMode::amplitude:
        // A peak of 0.5 in the window 0.2…0.8 gives 0.3 / 0.6 = 0.5.
        return unit((peak - selection.levelMin) / span);
    case AudioInteractionMode::peak:
        return peakGate;
    case AudioInteractionMode::beat:
        // A pulse from 0.5 up passes with its own strength; a weaker one leaves the decision to
        // the peak gate.
        return frame.beatPulse >= 0.5 ? unit(frame.beatPulse) : peakGate;
    case AudioInteractionMode::bpm:
        return unit(frame.normalizedBPM());
    default:
        return unit((frame.descriptorValue(mode) - selection.levelMin) / span);
    }
}

double edgeSignal(
    AudioInteractionMode mode, const SpectrumSelection &selection, const AudioSpectrumLevels &frame)
{
    // The value is not scaled to the level window, in contrast to currentNormalizedOutput.
    return isDescriptorMode(mode) ? frame.descriptorValue(mode)
                                  : fftPeakInsideBox(frame.fftCurve, selection);
}
