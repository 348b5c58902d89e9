#pragma once

#include "SoundClassifier.h"
#include "VoiceActivityDetector.h"

#include <complex>
#include <vector>

// A small classifier of our own, from spectral and temporal features of the window: the density
// of percussive onsets, a voice heard by WebRTC's voice detector in pitched sound that stops and
// starts as speech does, sustained tonal energy, and dense broadband transients. Its labels are
// "percussion", "speech", "music", "applause", or "silence" alone when the window is quiet.
class SpectralSoundClassifier final : public SoundClassifier {
public:
    QList<SoundClassification> classify(std::span<const float> window, double sampleRate) override;

    // The features one window yields, exposed for tuning and tests.
    struct Features {
        double rms = 0;
        double onsetRate = 0; // onsets per second
        double broadbandOnsetRate = 0; // onsets that rise in most bands at once, per second
        double dynamicRangeDb = 0; // spread of frame loudness (10th to 90th percentile)
        double onsetContrast = 0; // mean onset flux over the median flux
        double modulationDepth = 0; // voice-band envelope deviation over its mean
        double voiceBandShare = 0; // energy between 300 Hz and 3.4 kHz over all
        double peakiness = 0; // one minus the mean spectral flatness
        double stability = 0; // mean similarity of successive spectra
        double voicedShare = 0; // share of 10 ms frames in which the voice detector hears a voice
    };
    Features features(std::span<const float> window, double sampleRate);

private:
    struct Frame {
        double energy = 0;
        double voiceEnergy = 0;
        double flatness = 0;
        double flux = 0;
        int risingBands = 0;
        double similarity = 0;
    };

    // What one FFT bin counts for.
    struct Bin {
        int band = -1;
        bool voice = false;
        bool flatness = false;
    };

    void prepare(int frameSize, double sampleRate);
    Frame analyseFrame(const float *samples);

    int m_frameSize = 0;
    double m_sampleRate = 0;
    std::vector<Bin> m_bins;
    std::vector<float> m_hann;
    std::vector<std::complex<double>> m_fft;
    std::vector<std::complex<double>> m_twiddles;
    std::vector<double> m_magnitude;
    std::vector<double> m_previousLogMagnitude;
    std::vector<double> m_previousMagnitude;
    std::vector<double> m_bandEnergy;
    std::vector<double> m_previousBandEnergy;
    VoiceActivityDetector m_voiceDetector;
};
