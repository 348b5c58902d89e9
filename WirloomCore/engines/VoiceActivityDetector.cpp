/*
 * Decides for each 10 ms of a window whether it sounds voiced, using WebRTC's audio processing.
 * Each call readies the detector for the rate, lowers the sample rate where a whole-number step to
 * 16 kHz exists, then feeds the frames through in order. Filter, detector and result buffers are
 * kept between calls, so an instance serves one caller at a time.
 */
#include "VoiceActivityDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace {

// The detector listens below 4 kHz; at 16 kHz it skips the band splitting that higher rates
// cost (about six times the work).
constexpr int detectionRate = 16000;
// Zero crossings of the decimation filter on each side of its centre.
constexpr int filterZeroCrossings = 4;

} // namespace

VoiceActivityDetector::VoiceActivityDetector() = default;

// Defined here because destroying the unique_ptr needs the complete AudioProcessing type, which
// the header only declares.
VoiceActivityDetector::~VoiceActivityDetector() = default;

bool VoiceActivityDetector::prepare(int sampleRate)
{
    // At an unchanged rate, re-initialising clears the detector's signal history without building
    // it and the filter again.
    if (m_processing && sampleRate == m_sampleRate)
        return m_processing->Initialize() == webrtc::AudioProcessing::kNoError;
    m_sampleRate = sampleRate;
    // 48000 gives 3 and 32000 gives 2; 44100 is no multiple, so it stays at 1 and passes through
    // unfiltered.
    m_decimation = sampleRate % detectionRate == 0 ? sampleRate / detectionRate : 1;
    prepareFilter();
    m_processing.reset(webrtc::AudioProcessing::Create());
    if (!m_processing)
        return false;
    auto *detection = m_processing->voice_detection();
    // The least eager setting: music and noise are voiced often enough as it is.
    return detection->Enable(true) == webrtc::AudioProcessing::kNoError
        && detection->set_likelihood(webrtc::VoiceDetection::kVeryLowLikelihood)
        == webrtc::AudioProcessing::kNoError
        && detection->set_frame_size_ms(10) == webrtc::AudioProcessing::kNoError;
}

void VoiceActivityDetector::prepareFilter()
{
    // A Hann-windowed sinc low-pass below the new Nyquist frequency (7/16 of the new rate).
    m_filter.clear();
    if (m_decimation == 1)
        return;
    // For a decimation of 3 this makes 25 taps with the cutoff at 7/48 of the input rate, 7 kHz at
    // 48 kHz.
    const int half = filterZeroCrossings * m_decimation;
    const double cutoff = 7.0 / 16 / m_decimation;
    double sum = 0;
    for (int k = -half; k <= half; ++k) {
        const double x = 2 * cutoff * k;
        const double sinc = k == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double hann = 0.5 + 0.5 * std::cos(std::numbers::pi * k / (half + 1));
        m_filter.push_back(float(sinc * hann));
        sum += sinc * hann;
    }
    // Scaling the taps to sum to 1 keeps the level of low frequencies unchanged.
    for (float &tap : m_filter)
        tap = float(tap / sum);
}

std::span<const float> VoiceActivityDetector::decimated(std::span<const float> window)
{
    if (m_decimation == 1)
        return window;
    const auto half = ptrdiff_t(m_filter.size() / 2);
    const auto length = ptrdiff_t(window.size());
    m_decimated.resize(window.size() / size_t(m_decimation));
    for (size_t i = 0; i < m_decimated.size(); ++i) {
        const auto centre = ptrdiff_t(i) * m_decimation;
        float sum = 0;
        // The bounds clip the filter at both ends of the window, so samples beyond it count as
        // zero.
        for (ptrdiff_t k = std::max(-half, -centre); k <= half && centre + k < length; ++k)
            sum += m_filter[size_t(k + half)] * window[size_t(centre + k)];
        m_decimated[i] = sum;
    }
    return m_decimated;
}

const std::vector<bool> &VoiceActivityDetector::frames(
    std::span<const float> window, double sampleRate)
{
    m_decisions.clear();
    const auto rate = int(std::lround(sampleRate));
    if (rate < 8000 || !prepare(rate))
        return m_decisions;
    const int detectorRate = rate / m_decimation;
    // 160 samples at 16 kHz, 441 at 44.1 kHz.
    const auto frameSize = size_t(std::lround(detectorRate * frameDuration));
    const std::span<const float> sound = decimated(window);
    m_frame.resize(frameSize);
    const webrtc::StreamConfig stream(detectorRate, 1);
    // A partial last frame is left out; 31200 samples at 48 kHz become 10400, which is 65 frames.
    for (size_t first = 0; first + frameSize <= sound.size(); first += frameSize) {
        const float *source = sound.data() + first;
        // ProcessStream needs somewhere to write its processed audio; that output goes unused, as
        // just the voice decision is read.
        float *destination = m_frame.data();
        if (m_processing->ProcessStream(&source, stream, stream, &destination)
            != webrtc::AudioProcessing::kNoError) {
            // A failure discards the earlier decisions too, so callers get the whole window or
            // nothing.
            m_decisions.clear();
            break;
        }
        m_decisions.push_back(m_processing->voice_detection()->stream_has_voice());
    }
    return m_decisions;
}
