// The beat detector played by hand: a tap on the tempo and a resynchronisation on the downbeat.
#include "ConnectionController.h"
#include "model/Localization.h"

#include <cmath>

// Merges a tapped tempo into the displayed levels, then shows a short pulse that the timer below
// ends.
void ConnectionController::tapAudioBeat()
{
    AudioInputEngine &audio = *m_audioInputEngine;
    const AudioSpectrumLevels tapped = audio.tapTempo(audio.now());
    const bool hearsSound = std::any_of(tapped.fftCurve.cbegin(), tapped.fftCurve.cend(),
        [](double value) { return value >= 0.001; });
    // One curve value of at least 0.001 counts as sound. In silence only the pulse, tempo and beat
    // count change, so the other displayed levels keep their values.
    if (hearsSound) {
        m_audioLevels = tapped;
    } else {
        m_audioLevels.beatPulse = 1;
        m_audioLevels.bpm = tapped.bpm;
        m_audioLevels.beatCount = tapped.beatCount;
    }
    emit liveStateChanged();
    // Passing this as context drops the callback if the controller is destroyed within the 140 ms.
    QTimer::singleShot(140, this, [this] {
        m_audioLevels.beatPulse = 0;
        emit liveStateChanged();
    });
}

void ConnectionController::resyncBeatDownbeat()
{
    m_audioInputEngine->resyncDownbeat();
    m_audioLevels = m_audioInputEngine->currentLevels();
    emit liveStateChanged();
    const double bpm = m_audioLevels.bpm;
    // The bounds keep the cast to qint64 defined: 127.6 shows as 128, while NaN or infinity shows
    // as a question mark.
    const QString tempo = std::isfinite(bpm) && std::abs(bpm) < 1e15
        ? QString::number(static_cast<qint64>(std::round(bpm)))
        : QStringLiteral("?");
    setStatusMessage(L(QStringLiteral("Beat Detector resynchronisé sur le temps fort 1/4 (") + tempo
            + QStringLiteral(" BPM)"),
        QStringLiteral("Beat Detector resynced to downbeat 1/4 (") + tempo
            + QStringLiteral(" BPM)")));
}
