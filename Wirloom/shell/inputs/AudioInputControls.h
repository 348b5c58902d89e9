#pragma once

#include "model/InputSourcesConfiguration.h"

#include <QString>
#include <functional>

class ConnectionController;

// What the audio and beat sections do to the audio input, without widgets. A slider's preview
// reaches the engine at once and writes nothing; its commit reaches the engine and stores the
// value in the document (one undo step when it changes something). The views never drive the
// engine themselves.
class AudioInputControls {
public:
    explicit AudioInputControls(ConnectionController &controller);

    void previewGain(double gain);
    void commitGain(double gain);
    void previewSmoothing(double smoothing);
    void commitSmoothing(double smoothing);
    void previewBeatSensitivity(double sensitivity);
    void commitBeatSensitivity(double sensitivity);
    void setBeatAlgorithm(BeatDetectionAlgorithm algorithm);
    void setNeuralAnalysis(bool on);

    // The capture device by name: the engine opens it when the system knows it, and the document
    // switches audio on and remembers the name either way.
    void chooseDevice(const QString &name);
    // The channel the engine analyses (an index, or the mix of all).
    void chooseChannel(int channel);
    bool isCapturing() const;
    // Runs the routes over the current sound again, so that an edited route sends its value for
    // the sound now rather than at the next analysis frame.
    void reevaluate();

private:
    void editSettings(const std::function<void(InputSourcesConfiguration &)> &edit);

    ConnectionController &m_controller;
};
