#pragma once

#include "model/AudioInteractionMode.h"

#include <QList>
#include <QString>

// One analysis frame of the audio input: levels, spectrum, musical descriptors, beat tracking and
// the sound classes. A default-constructed frame is the empty frame.
struct AudioSpectrumLevels {
    static constexpr int spectrumBarCount = 16;
    static constexpr int fftCurveCount = 96;
    static constexpr int waveformCount = 64;
    static constexpr int onsetHistoryCount = 64;
    static constexpr int tempogramCount = 48;

    double level = 0;
    double low = 0;
    double mid = 0;
    double high = 0;
    double peak = 0;
    double pitch = 0;
    double beatPulse = 0;
    double bpm = 120;
    int beatCount = 1;
    double beatPhase = 0;
    double subdivisionPulse = 0;
    double phrasePulse = 0;
    int phraseCount = 1;
    double rhythmConfidence = 0;
    double noteDensity = 0;
    double chromaNovelty = 0;
    double spectralFlux = 0;
    double tonality = 0;
    double dynamicSwell = 0;
    double melodicPitch = 0;
    double subBass = 0;
    bool isBeatGateOpen = false;
    double neuralPercussion = 0;
    double neuralVoice = 0;
    double neuralMusic = 0;
    double neuralApplause = 0;
    QList<double> spectrumBars = QList<double>(spectrumBarCount, 0.0);
    QList<double> fftCurve = QList<double>(fftCurveCount, 0.0);
    QList<double> waveform = QList<double>(waveformCount, 0.0);
    QList<double> onsetHistory = QList<double>(onsetHistoryCount, 0.0);
    QList<double> tempogramCurve = QList<double>(tempogramCount, 0.0);

    bool operator==(const AudioSpectrumLevels &) const = default;

    // The tempo mapped to 0…1 over 60…180 BPM.
    double normalizedBPM() const;
    // What a route in this mode reads; `peak` reads the level, not the transient swell.
    double descriptorValue(AudioInteractionMode mode) const;
    // The value an OSC-style audio or beat path reads; any unknown path reads `level`.
    double value(const QString &path) const;
};
