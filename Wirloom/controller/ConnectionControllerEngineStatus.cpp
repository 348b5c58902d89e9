// What the input engines say of the services they lean on (the MIDI service, the audio server):
// a service lost while running, and its return, are told in the status line.
#include "ConnectionController.h"
#include "model/Localization.h"

void ConnectionController::reportMIDIServiceReachable(bool reachable)
{
    setStatusMessage(reachable ? L(QStringLiteral("Service MIDI rétabli : appareils MIDI en ligne"),
                         QStringLiteral("MIDI service back: MIDI devices online"))
                               : L(QStringLiteral("Service MIDI perdu : appareils MIDI hors ligne"),
                                   QStringLiteral("MIDI service lost: MIDI devices offline")));
}

void ConnectionController::reportAudioCaptureFailed(const LocalizedError &error)
{
    // An input that never ran is the engine's own business (its captureError()); one that ran
    // and stopped by itself went away under the show.
    if (!m_audioInputRan)
        return;
    m_audioInputRan = false;
    m_audioInputLost = true;
    setStatusMessage(error.message());
}

void ConnectionController::reportAudioCaptureStarted(const AudioInputDeviceDescriptor &device)
{
    m_audioInputRan = true;
    if (!std::exchange(m_audioInputLost, false))
        return;
    setStatusMessage(L(QStringLiteral("Entrée audio rétablie : ") + device.name,
        QStringLiteral("Audio input back: ") + device.name));
}

void ConnectionController::takeAudioDevices(const QList<AudioInputDeviceDescriptor> &devices)
{
    m_audioDevices = devices;
    // A document names its input, which can only be matched once the inputs are listed.
    syncAudioEngineSettings(document());
    emit liveStateChanged();
}
