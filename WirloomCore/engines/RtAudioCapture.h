#pragma once

#include "AudioCapture.h"

#include <atomic>
#include <chrono>
#include <memory>

class RtAudio;

// Audio capture through RtAudio: ALSA when it has an input, else JACK (whose "devices" are the
// JACK clients that have output ports; the capture connects to all of a client's ports).
class RtAudioCapture final : public AudioCapture {
public:
    RtAudioCapture();
    ~RtAudioCapture() override;

    AudioInputList inputDevices() override;
    Result<AudioCaptureFormat> start(
        const AudioInputDeviceDescriptor &device, int bufferFrames, BufferHandler handler) override;
    void stop() override;
    std::optional<LocalizedError> failure() override;

private:
    static int streamCallback(void *output, void *input, unsigned int frameCount, double streamTime,
        unsigned int status, void *userData);
    Result<AudioCaptureFormat> open(unsigned int index, int bufferFrames);

    std::unique_ptr<RtAudio> m_audio;
    std::unique_ptr<RtAudio> m_retired;
    BufferHandler m_handler;
    AudioCaptureFormat m_format;
    QString m_deviceName;
    std::atomic<uint64_t> m_bufferCount = 0;
    uint64_t m_lastSeenBufferCount = 0;
    std::chrono::steady_clock::time_point m_lastProgress;
};
