#pragma once

#include "engines/SensorIncomingEvent.h"
#include "model/BeatDetectionAlgorithm.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The audio analysis engine as the controller drives it, and the frames it delivers. This engine
// is idle: it starts and stops and keeps its settings, but it captures nothing and delivers no
// frame; the real capture replaces it behind the same members.

struct AudioInputDeviceDescriptor {
    QString id;
    quint32 audioDeviceID = 0;
    QString name;
    bool operator==(const AudioInputDeviceDescriptor &) const = default;
};

struct AudioSpectrumLevels {
    QList<double> fftCurve;
    QList<double> spectrumBars;
    QList<double> waveform;
    QList<double> onsetHistory;
    QList<double> tempogramCurve;
    double level = 0;
    double peak = 0;
    double beatPulse = 0;
    double bpm = 120;
    double pitch = 0;
    double spectralFlux = 0;
    double chromaNovelty = 0;
    double tonality = 0;
    double dynamicSwell = 0;
    double melodicPitch = 0;
    double subBass = 0;
    double neuralPercussion = 0;
    double neuralVoice = 0;
    double neuralMusic = 0;
    double neuralApplause = 0;
    int beatCount = 1;
    int phraseCount = 1;
    bool isBeatGateOpen = false;

    // What the interface shows before any analysis.
    static AudioSpectrumLevels idle();
    bool operator==(const AudioSpectrumLevels &) const = default;
};

class AudioInputEngine {
public:
    static QList<AudioInputDeviceDescriptor> availableInputDevices();

    std::function<void(const AudioSpectrumLevels &)> onLevelsChanged;
    std::function<void(const SensorIncomingEvent &)> onEvent;

    double gain = 1.0;
    double smoothing = 0.3;
    double threshold = 0.01;
    double beatSensitivity = 0.65;
    double beatSilenceThreshold = 0.06;
    BeatDetectionAlgorithm beatAlgorithm = BeatDetectionAlgorithm::rudazOdadudevMultiRes;
    bool enableNeuralAudio = true;
    bool emitSpectrumEvents = true;
    bool emitBeatEvents = true;
    int selectedChannel = 0;
    quint32 selectedDeviceID = 0;

    int targetMaxHz() const { return m_targetMaxHz; }
    void setTargetMaxHz(int hz) { m_targetMaxHz = hz; }
    bool isRunning() const { return m_isRunning; }
    const AudioSpectrumLevels &currentLevels() const { return m_currentLevels; }
    void start() { m_isRunning = true; }
    void stop();

    // The beat detector's manual controls. Without a detector a tap moves nothing: it returns
    // the current frame, on a clock of seconds.
    double now() const
    {
        using Seconds = std::chrono::duration<double>;
        return std::chrono::duration_cast<Seconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    AudioSpectrumLevels tapTempo(double) { return m_currentLevels; }
    void resyncDownbeat() { }

private:
    int m_targetMaxHz = 120;
    bool m_isRunning = false;
    AudioSpectrumLevels m_currentLevels = AudioSpectrumLevels::idle();
};
