// Audio analysis frames: learn mode hears whether there is sound to beat to, and the router runs
// the audio and beat routes the frame drives.
#include "ConnectionController.h"

void ConnectionController::handleAudioSpectrumUpdate(const AudioSpectrumLevels &levels)
{
    const ConnectionDocument current = document();
    // Learn mode takes a beat only while there is sound to beat to.
    m_learnSession.setAudible(levels.level >= current.inputConfig.beatSilenceThreshold);
    const QString microphone
        = audioDevices().isEmpty() ? QStringLiteral("Microphone") : audioDevices().first().name;
    m_router.routeAudioFrame(levels, current, microphone);
}
