/*
 * Carries audio settings along two paths: to the running engine, which is told directly, and to
 * the document's inputConfig, written through the controller's edit. A commit calls its own
 * preview first and then writes the document, so both end with the same value. The beat algorithm
 * and the neural switch take just the document path, the channel choice just the engine path.
 */
#include "AudioInputControls.h"

#include "controller/ConnectionController.h"

AudioInputControls::AudioInputControls(ConnectionController &controller)
    : m_controller(controller)
{
}

// Each call is one controller edit, so fields that belong together have to be set in one callback,
// as chooseDevice does. The callback is captured by reference, which relies on the controller
// running it before this returns.
void AudioInputControls::editSettings(const std::function<void(InputSourcesConfiguration &)> &edit)
{
    m_controller.edit([&edit](ConnectionDocument &document) { edit(document.inputConfig); });
}

void AudioInputControls::previewGain(double gain)
{
    m_controller.audioInputEngine().setGain(gain);
}

void AudioInputControls::commitGain(double gain)
{
    // Repeats the preview so that a value committed without a drag before it reaches the engine
    // too.
    previewGain(gain);
    editSettings([gain](InputSourcesConfiguration &input) { input.audioGain = gain; });
}

void AudioInputControls::previewSmoothing(double smoothing)
{
    m_controller.audioInputEngine().setSmoothing(smoothing);
}

void AudioInputControls::commitSmoothing(double smoothing)
{
    previewSmoothing(smoothing);
    editSettings(
        [smoothing](InputSourcesConfiguration &input) { input.audioSmoothing = smoothing; });
}

void AudioInputControls::previewBeatSensitivity(double sensitivity)
{
    m_controller.audioInputEngine().setBeatSensitivity(sensitivity);
}

void AudioInputControls::commitBeatSensitivity(double sensitivity)
{
    previewBeatSensitivity(sensitivity);
    editSettings(
        [sensitivity](InputSourcesConfiguration &input) { input.beatSensitivity = sensitivity; });
}

void AudioInputControls::setBeatAlgorithm(BeatDetectionAlgorithm algorithm)
{
    editSettings(
        [algorithm](InputSourcesConfiguration &input) { input.beatAlgorithm = algorithm; });
}

void AudioInputControls::setNeuralAnalysis(bool on)
{
    editSettings([on](InputSourcesConfiguration &input) { input.enableNeuralAudio = on; });
}

// The document's audioDeviceID holds the name, while the engine gets the matched device's own id.
// With no match the engine is left as it is.
void AudioInputControls::chooseDevice(const QString &name)
{
    if (const auto device = AudioInputDevices::matching(m_controller.audioDevices(), name))
        m_controller.audioInputEngine().selectDevice(device->audioDeviceID);
    editSettings([&name](InputSourcesConfiguration &input) {
        input.enableAudio = true;
        input.audioDeviceID = name;
    });
}

void AudioInputControls::chooseChannel(int channel)
{
    m_controller.audioInputEngine().setSelectedChannel(channel);
}

bool AudioInputControls::isCapturing() const
{
    return m_controller.audioInputEngine().isRunning();
}

// Hands the controller its own current levels as if they had just arrived.
void AudioInputControls::reevaluate()
{
    m_controller.handleAudioSpectrumUpdate(m_controller.audioLevels());
}
