#pragma once

#include "AudioFilterBank.h"
#include "AudioSpectrumLevels.h"
#include "BeatTracker.h"
#include "NeuralAudioClasses.h"

#include <span>

struct AudioAnalysisSettings {
    double gain = 1.5;
    double smoothing = 0.55;
    double threshold = 0.01;
    double beatSensitivity = 0.65;
    double beatSilenceThreshold = 0.06;
    BeatDetectionAlgorithm beatAlgorithm = BeatDetectionAlgorithm::rudazOdadudevMultiRes;
};

struct AudioAnalysisResult {
    AudioSpectrumLevels levels;
    // A beat, heard or predicted, happened on this tick.
    bool beatHappened = false;
};

// Turns one window of mono samples into the next analysis frame: level, the filter-bank
// spectrum, broad bands, chroma novelty, tonality, dominant pitch, swell, the sound classes fused
// with spectral cues, and the beat stage; then smooths it against the previous frame.
class AudioSpectrumAnalyzer {
public:
    AudioSpectrumAnalyzer();

    AudioAnalysisResult process(std::span<const float> window, double sampleRate, double dt,
        const AudioAnalysisSettings &settings, const NeuralAudioClasses &classifier,
        const AudioSpectrumLevels &previous);

    BeatTracker &beatTracker() { return m_beatTracker; }

private:
    // The tick's unsmoothed values, before they are blended into the frame.
    struct Raw {
        double gatedLevel = 0;
        double low = 0;
        double mid = 0;
        double high = 0;
        double swell = 0;
        double phraseEnergy = 0;
        double novelty = 0;
        double tonality = 0;
        double melodic = 0;
        double subBass = 0;
        double lowRise = 0;
        double highRise = 0;
    };

    double chromaNovelty(const FilterBankFrame &bank, double gatedLevel);
    void updateEnvelopes(Raw &raw, double dt);
    void updateRises(Raw &raw);

    std::array<double, 12> m_prevChroma;
    double m_slowEnvelope = 0;
    double m_phraseSlowEnvelope = 0;
    double m_prevLowEnergy = 0;
    double m_prevHighEnergy = 0;
    BeatTracker m_beatTracker;
};
