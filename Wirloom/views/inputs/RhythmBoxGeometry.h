#pragma once

#include <QLineF>
#include <QList>
#include <QSizeF>
#include <optional>

// One vertical line of the scrolling beat grid.
struct RhythmGridLine {
    double x = 0.0;
    // Beat lines fall on beats; the others halfway between.
    bool isBeat = false;
    // Beat lines on the first beat of a bar.
    bool isAccent = false;

    bool operator==(const RhythmGridLine &) const = default;
};

// Where the rhythm canvas draws: the beat grid and the onset curve above a divider at 52 % of
// the height, the comb tempogram on a 50…190 BPM axis below it.
class RhythmBoxGeometry {
public:
    static constexpr double canvasHeight = 122.0;
    static constexpr double slowestTempo = 50.0;
    static constexpr double fastestTempo = 190.0;
    static constexpr double narrowestBeatSpacing = 24.0;
    // The tempi labelled on the tempogram's axis.
    static constexpr double axisTempi[] = { 60, 90, 120, 150, 180 };

    explicit RhythmBoxGeometry(QSizeF size);

    double width() const { return m_width; }
    double height() const { return m_height; }
    double divider() const { return 0.52 * m_height; }
    double gridTop() const { return 2.0; }
    double gridBottom() const { return divider() - 4.0; }
    double onsetBase() const { return divider() - 4.0; }
    double onsetAmplitude() const { return onsetBase() - 8.0; }
    double tempogramTop() const { return divider() + 4.0; }
    double tempogramBottom() const { return m_height - 14.0; }
    double tempogramAmplitude() const;
    double axisLabelY() const { return m_height - 6.0; }
    double tempogramCaptionY() const { return tempogramTop() + 6.0; }

    // The tempo as drawn: limited to 50…190 BPM. NaN stays NaN, and draws nothing.
    static double drawnTempo(double bpm);
    // Pixels between two beats at a drawn tempo: half a beat per 1.1 of the width at 60 BPM,
    // at most 35 % of the width, never under 24.
    double beatSpacing(double tempo) const;
    // The grid lines right to left, the newest beat at the right edge less the elapsed part of
    // its beat. None when that beat lies left of the canvas or the tempo is not a number.
    QList<RhythmGridLine> gridLines(double tempo, double beatPhase, int beatCount) const;
    // The dashes of a half-beat line at `x`, 2 on and 2 off from the top of the grid.
    QList<QLineF> halfBeatDashes(double x) const;
    // The x of a tempo on the tempogram's axis; none for NaN.
    std::optional<double> tempoX(double tempo) const;

private:
    double m_width;
    double m_height;
};
