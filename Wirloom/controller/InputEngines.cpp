/*
 * Supplies the idle state of the audio analysis: fixed-length curves of zeros, one placeholder
 * device, and a stop that falls back to them.
 */
#include "InputEngines.h"

AudioSpectrumLevels AudioSpectrumLevels::idle()
{
    AudioSpectrumLevels levels;
    levels.spectrumBars = QList<double>(16, 0.0);
    levels.fftCurve = QList<double>(96, 0.0);
    levels.waveform = QList<double>(64, 0.0);
    levels.onsetHistory = QList<double>(64, 0.0);
    levels.tempogramCurve = QList<double>(48, 0.0);
    return levels;
}

QList<AudioInputDeviceDescriptor> AudioInputEngine::availableInputDevices()
{
    return { AudioInputDeviceDescriptor {
        QStringLiteral("default"), 0, QStringLiteral("default") } };
}

// Tempo and beat count survive the stop, while the curves and meters fall back to idle.
void AudioInputEngine::stop()
{
    m_isRunning = false;
    const AudioSpectrumLevels previous = m_currentLevels;
    m_currentLevels = AudioSpectrumLevels::idle();
    m_currentLevels.bpm = previous.bpm;
    m_currentLevels.beatCount = previous.beatCount;
}
