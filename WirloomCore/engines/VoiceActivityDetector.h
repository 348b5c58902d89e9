#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace webrtc {
class AudioProcessing;
}

// WebRTC's voice activity detection (Debian's webrtc-audio-processing), which tells for every
// 10 ms frame whether a voice may be in it. It is a detector of voiced sound, not of speech: held
// sung or played notes pass it too, so it is one cue among others.
class VoiceActivityDetector {
public:
    static constexpr double frameDuration = 0.01;

    VoiceActivityDetector();
    ~VoiceActivityDetector();
    VoiceActivityDetector(const VoiceActivityDetector &) = delete;
    VoiceActivityDetector &operator=(const VoiceActivityDetector &) = delete;

    // The decision of each whole 10 ms frame of the window, judged afresh (nothing carried over
    // from an earlier window); empty when the window holds no whole frame or the detector cannot
    // work at this rate.
    const std::vector<bool> &frames(std::span<const float> window, double sampleRate);

private:
    bool prepare(int sampleRate);
    void prepareFilter();
    // The window brought down to 16 kHz when its rate is a multiple of it.
    std::span<const float> decimated(std::span<const float> window);

    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    int m_sampleRate = 0;
    int m_decimation = 1;
    std::vector<float> m_filter;
    std::vector<float> m_decimated;
    std::vector<float> m_frame;
    std::vector<bool> m_decisions;
};
