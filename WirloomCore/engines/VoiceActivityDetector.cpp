#include "VoiceActivityDetector.h"

#include <algorithm>
#include <cmath>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

VoiceActivityDetector::VoiceActivityDetector() = default;

VoiceActivityDetector::~VoiceActivityDetector() = default;

bool VoiceActivityDetector::prepare(int sampleRate)
{
    if (m_processing && sampleRate == m_sampleRate)
        return m_processing->Initialize() == webrtc::AudioProcessing::kNoError;
    m_processing.reset(webrtc::AudioProcessing::Create());
    m_sampleRate = sampleRate;
    if (!m_processing)
        return false;
    auto *detection = m_processing->voice_detection();
    // The least eager setting: music and noise are voiced often enough as it is.
    return detection->Enable(true) == webrtc::AudioProcessing::kNoError
        && detection->set_likelihood(webrtc::VoiceDetection::kVeryLowLikelihood)
        == webrtc::AudioProcessing::kNoError
        && detection->set_frame_size_ms(10) == webrtc::AudioProcessing::kNoError;
}

const std::vector<bool> &VoiceActivityDetector::frames(
    std::span<const float> window, double sampleRate)
{
    m_decisions.clear();
    const auto rate = int(std::lround(sampleRate));
    const auto frameSize = size_t(std::lround(rate * frameDuration));
    if (rate < 8000 || frameSize == 0 || window.size() < frameSize || !prepare(rate))
        return m_decisions;
    m_frame.resize(frameSize);
    const webrtc::StreamConfig stream(rate, 1);
    for (size_t first = 0; first + frameSize <= window.size(); first += frameSize) {
        const float *source = window.data() + first;
        float *destination = m_frame.data();
        if (m_processing->ProcessStream(&source, stream, stream, &destination)
            != webrtc::AudioProcessing::kNoError) {
            m_decisions.clear();
            break;
        }
        m_decisions.push_back(m_processing->voice_detection()->stream_has_voice());
    }
    return m_decisions;
}
