#pragma once

#include "AudioCapture.h"

#include <mutex>
#include <span>

// A capture whose sound is handed in by the caller: tests, benchmarks and the simulated rig feed
// generated signals through it exactly as a sound card would.
class FeederAudioCapture final : public AudioCapture {
public:
    explicit FeederAudioCapture(AudioCaptureFormat format = { 48000, 1 },
        QList<AudioInputDeviceDescriptor> devices
        = { AudioInputDevices::descriptor(1, QStringLiteral("Feeder")) });

    AudioInputList inputDevices() override;
    Result<AudioCaptureFormat> start(
        const AudioInputDeviceDescriptor &device, int bufferFrames, BufferHandler handler) override;
    void stop() override;
    std::optional<LocalizedError> failure() override;

    // Delivers channel-after-channel samples in buffers of the requested size, on the calling
    // thread, as the capture thread would. Returns false when the capture is not started.
    bool feed(std::span<const float> samples);
    // Interleaving is the caller's business; a mono signal goes to every channel.
    bool feedMono(std::span<const float> samples);

    void setDevices(QList<AudioInputDeviceDescriptor> devices, quint32 defaultDeviceID = 0);
    // The next start fails with this error (the device refuses to open).
    void failNextStart(LocalizedError error);
    // The running device vanishes: feeding stops and failure() reports it.
    void vanish(LocalizedError error);

    bool isStarted() const;
    AudioInputDeviceDescriptor startedDevice() const;

private:
    void deliver(const float *samples, int frameCount);

    mutable std::mutex m_lock;
    AudioCaptureFormat m_format;
    AudioInputList m_devices;
    std::optional<LocalizedError> m_startError;
    std::optional<LocalizedError> m_failure;
    BufferHandler m_handler;
    AudioInputDeviceDescriptor m_startedDevice;
    int m_bufferFrames = 256;
    double m_sampleTime = 0;
    std::vector<float> m_scratch;
};
