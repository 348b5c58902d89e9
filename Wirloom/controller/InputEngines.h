#pragma once

#include "engines/SensorIncomingEvent.h"
#include "model/BeatDetectionAlgorithm.h"
#include "model/LeapHandSelection.h"
#include "model/LeapInputJoint.h"
#include "model/SourceKind.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The values the input engines deliver and the engines as the controller drives them. These
// engines are idle: they start and stop and keep their settings, but they capture nothing and
// deliver no event; the real capture replaces them behind the same members.

struct LeapVector3 {
    double x = 0.5;
    double y = 0.5;
    double z = 0.5;
    bool operator==(const LeapVector3 &) const = default;
};

struct LeapHandState {
    bool isPresent = false;
    LeapVector3 palm;
    LeapVector3 wrist;
    LeapVector3 thumb;
    LeapVector3 index;
    LeapVector3 middle;
    LeapVector3 ring;
    LeapVector3 pinky;
    LeapVector3 orientation;
    double pinch = 0;
    double grab = 0;

    LeapVector3 vector(LeapInputJoint joint) const;
    bool operator==(const LeapHandState &) const = default;
};

struct LeapMotionFrameState {
    LeapHandState right;
    LeapHandState left;

    const LeapHandState &hand(LeapHandSelection selection) const;
    bool operator==(const LeapMotionFrameState &) const = default;
};

struct ConnectedGamepadDescriptor {
    QString id;
    QString vendorName;
    QString family;
    QString symbol;
    std::optional<double> batteryLevel;
    bool operator==(const ConnectedGamepadDescriptor &) const = default;
};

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

class GameControllerEngine {
public:
    std::function<void(const QList<ConnectedGamepadDescriptor> &)> onControllersChanged;
    std::function<void(const SensorIncomingEvent &)> onEvent;

    void start();
    void stop() { m_isRunning = false; }
    bool isRunning() const { return m_isRunning; }

private:
    bool m_isRunning = false;
};

class LeapMotionEngine {
public:
    std::function<void(bool)> onStatusChanged;
    std::function<void(const LeapMotionFrameState &)> onFrameChanged;
    std::function<void(const SensorIncomingEvent &)> onEvent;

    void start() { m_isRunning = true; }
    void stop();
    bool isRunning() const { return m_isRunning; }

private:
    bool m_isRunning = false;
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

private:
    int m_targetMaxHz = 120;
    bool m_isRunning = false;
    AudioSpectrumLevels m_currentLevels = AudioSpectrumLevels::idle();
};
