#include "InputEngines.h"

LeapVector3 LeapHandState::vector(LeapInputJoint joint) const
{
    switch (joint) {
    case LeapInputJoint::index:
        return index;
    case LeapInputJoint::palm:
        return palm;
    case LeapInputJoint::wrist:
        return wrist;
    case LeapInputJoint::thumb:
        return thumb;
    case LeapInputJoint::middle:
        return middle;
    case LeapInputJoint::ring:
        return ring;
    case LeapInputJoint::pinky:
        return pinky;
    case LeapInputJoint::orientation:
        return orientation;
    case LeapInputJoint::pinch: {
        const double strength = std::clamp(pinch, 0.0, 1.0);
        return { strength, strength, strength };
    }
    case LeapInputJoint::grab: {
        const double strength = std::clamp(grab, 0.0, 1.0);
        return { strength, strength, strength };
    }
    }
    return palm;
}

const LeapHandState &LeapMotionFrameState::hand(LeapHandSelection selection) const
{
    switch (selection) {
    case LeapHandSelection::right:
        return right;
    case LeapHandSelection::left:
        return left;
    case LeapHandSelection::any:
        break;
    }
    if (right.isPresent)
        return right;
    return left.isPresent ? left : right;
}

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

void GameControllerEngine::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    if (onControllersChanged)
        onControllersChanged({});
}

void LeapMotionEngine::stop()
{
    m_isRunning = false;
    if (onStatusChanged)
        onStatusChanged(false);
}

QList<AudioInputDeviceDescriptor> AudioInputEngine::availableInputDevices()
{
    return { AudioInputDeviceDescriptor {
        QStringLiteral("default"), 0, QStringLiteral("default") } };
}

void AudioInputEngine::stop()
{
    m_isRunning = false;
    const AudioSpectrumLevels previous = m_currentLevels;
    m_currentLevels = AudioSpectrumLevels::idle();
    m_currentLevels.bpm = previous.bpm;
    m_currentLevels.beatCount = previous.beatCount;
}
