#pragma once

#include "engines/AudioSpectrumLevels.h"
#include "model/AudioInteractionMode.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <span>

// The part of the spectrum selection a drag moves, chosen where the drag starts.
enum class DragHandle {
    none,
    left,
    right,
    top,
    bottom,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    move
};

// An audio route's selection on the spectrum: the frequency band (fractions of the spectrum's
// width) and the level window (fractions of the level axis).
struct SpectrumSelection {
    double freqMin = 0.0;
    double freqMax = 1.0;
    double levelMin = 0.0;
    double levelMax = 1.0;

    bool operator==(const SpectrumSelection &) const = default;
};

// Where fractions sit in a spectrum box of a given size, for its drawing and its drags alike:
// frequencies run left to right over the width, levels upwards from a baseline 6 above the
// bottom edge over a usable height that leaves 8 free above the top.
class SpectrumBoxGeometry {
public:
    // How near an edge a press takes that edge rather than the whole selection.
    static constexpr double edgeReach = 10.0;
    // The narrowest band or window an edge drag leaves.
    static constexpr double minimumSpan = 0.04;
    // The smallest rectangle drawn, so that a selection never vanishes.
    static constexpr double minimumDrawnSide = 4.0;

    // Sizes below 1 count as 1: a box laid out at zero size never divides by zero.
    explicit SpectrumBoxGeometry(QSizeF size);

    double width() const { return m_width; }
    double height() const { return m_height; }
    double baseline() const { return m_height - 6.0; }
    double usableHeight() const;
    double xAt(double frequency) const { return frequency * m_width; }
    double yAt(double level) const { return baseline() - level * usableHeight(); }

    // The rectangle drawn for a selection, its values clamped to 0…1 first.
    QRectF drawnRect(const SpectrumSelection &selection) const;
    // The handle a drag starting at `press` takes, from the selection as it is (unclamped).
    DragHandle handleAt(const SpectrumSelection &selection, QPointF press) const;
    // The selection after a drag of `handle` by `translation`, measured from the selection at
    // the start of the drag; `current` is the selection as last shown. Only the values the
    // handle moves change, and each of them stays within 0…1.
    SpectrumSelection dragged(DragHandle handle, const SpectrumSelection &start,
        const SpectrumSelection &current, QPointF translation) const;

private:
    double m_width;
    double m_height;
};

// The twelve modes from `bpm` on read a descriptor of the frame rather than the spectrum.
bool isDescriptorMode(AudioInteractionMode mode);

// The largest magnitude of the band, at least 0; 0 for an empty spectrum.
double fftPeakInsideBox(std::span<const double> fftCurve, const SpectrumSelection &selection);

// What a route with this mode and selection outputs for the frame (0…1), by the routing's own
// rule; unlike the routing, it is also given for an empty spectrum, where the band gate is
// skipped.
double currentNormalizedOutput(AudioInteractionMode mode, const SpectrumSelection &selection,
    const AudioSpectrumLevels &frame);

// The value the selection's side edges light up for: the band's peak in the spectrum modes, the
// mode's descriptor otherwise.
double edgeSignal(AudioInteractionMode mode, const SpectrumSelection &selection,
    const AudioSpectrumLevels &frame);
