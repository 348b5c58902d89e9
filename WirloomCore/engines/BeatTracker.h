#pragma once

#include "AudioSpectrumLevels.h"
#include "model/BeatDetectionAlgorithm.h"

#include <array>
#include <vector>

// What the beat stage reads from one analysis tick.
struct BeatTrackerInput {
    double dt = 0;
    double gatedLevel = 0;
    // This tick's unsmoothed broad bands.
    double low = 0;
    double mid = 0;
    double high = 0;
    std::array<double, 4> onsetSubBands {};
    double chromaNovelty = 0;
    double slowEnvelope = 0;
    double phraseSlowEnvelope = 0;
    double neuralPercussion = 0;
    double neuralMusic = 0;
};

struct BeatTrackerSettings {
    double threshold = 0.01;
    double beatSilenceThreshold = 0.06;
    double beatSensitivity = 0.65;
    BeatDetectionAlgorithm algorithm = BeatDetectionAlgorithm::rudazOdadudevMultiRes;
};

// The beat fields of a frame, the tick's unsmoothed spectral flux, and whether a beat (heard or
// predicted) happened on this tick.
struct BeatTrackerOutput {
    double beatPulse = 0;
    double bpm = 120;
    int beatCount = 1;
    double beatPhase = 0;
    double subdivisionPulse = 0;
    double phrasePulse = 0;
    int phraseCount = 1;
    double rhythmConfidence = 0;
    double noteDensity = 0;
    bool isBeatGateOpen = false;
    double spectralFlux = 0;
    QList<double> onsetHistory;
    QList<double> tempogramCurve;
    bool beatHappened = false;
};

// Finds note onsets (four-band log-flux with an adaptive threshold, and energy rising above each
// band's held peak, both confirmed by an attack), tracks the tempo from inter-onset intervals
// checked against a comb-filter tempogram of a 60 Hz onset grid, predicts beats between onsets
// with a free-running oscillator, and follows the bar position and phrases. Its clock is
// `virtualTime`, which advances by each tick's time step: the stretch of sound the tick analysed.
class BeatTracker {
public:
    static constexpr int tempogramSize = 48;
    static constexpr int gridSize = 240;
    static constexpr size_t maximumBeatTimestamps = 12;

    BeatTracker();

    BeatTrackerOutput process(const BeatTrackerInput &input, const BeatTrackerSettings &settings,
        const AudioSpectrumLevels &previous);
    // One manual beat at time `at` (a time on the tracker's clock; a later time moves the clock
    // forward). Returns `previous` updated with the tapped beat.
    AudioSpectrumLevels tap(double at, const AudioSpectrumLevels &previous);
    // Declares the current instant beat 1 of the bar.
    void resyncDownbeat();

    double virtualTime() const { return m_virtualTime; }
    const std::array<double, tempogramSize> &tempogram() const { return m_tempogramBank; }

private:
    struct Onset {
        double bpm = 120;
        int beatCount = 1;
        double confidence = 0;
        double density = 0;
    };
    struct Flux {
        double flux = 0;
        double adaptive = 0;
        double rise = 0;
        double onsetFloor = 0;
    };

    std::array<double, 4> bandOnsets(const BeatTrackerInput &input, double gate);
    std::array<double, 3> heldBandRises(const BeatTrackerInput &input);
    Flux onsetStrength(const BeatTrackerInput &input, const BeatTrackerSettings &settings,
        const AudioSpectrumLevels &previous);
    void advanceGrid(double dt, double strength);
    void updateMultiResolutionTempogram();
    Onset registerBeatOnset(double at, double currentBPM, int currentCount, double downbeatWeight);
    static double octaveConsistentMedian(
        std::array<double, maximumBeatTimestamps> &candidates, size_t count, double currentBPM);
    double tempoTarget(double medianTempo) const;
    double tempogramSharpness() const;
    int nextBarPosition(int currentCount, double downbeatWeight);
    QList<double> tempogramCurve() const;
    QList<double> visualHistory() const;
    void pushVisualOnset(double value);

    std::array<double, 4> m_bandPeakLevels;
    std::array<double, 4> m_prevBandLogE1 {};
    std::array<double, 4> m_prevBandLogE2 {};
    double m_fluxAverage = 0.02;
    double m_fluxMean = 0.04;
    double m_fluxMAD = 0.02;
    double m_virtualTime = 0;
    double m_gridStepAccumulator = 0;
    double m_gridBucketMaxFlux = 0;
    int m_gridStepCounter = 0;
    std::array<double, gridSize> m_onsetGridRing {};
    int m_onsetGridWriteIdx = 0;
    std::array<double, AudioSpectrumLevels::onsetHistoryCount> m_visualOnsetHistory {};
    std::array<double, tempogramSize> m_tempogramBank {};
    std::array<double, 4> m_barAccentWeights;
    double m_localMedianIOI = 0.5;
    double m_pllPhase = 0;
    double m_lastBeatTimestamp = 0;
    double m_lastAcousticOnsetTime = 0;
    std::vector<double> m_beatTimestamps;
    std::array<double, 3> m_heldBandLevels {};
    double m_lastAttackTime = -1;
};
