/*
 * Cuts channel-after-channel sound from the caller into buffers and hands each to the handler
 * stored by start(), on the caller's thread. That handler doubles as the started flag: stop() and
 * vanish() clear it, and feed() then returns false. One mutex guards the shared state and stays
 * held while the handler runs, so the handler must not call back into this object.
 */
#include "FeederAudioCapture.h"

#include <algorithm>

FeederAudioCapture::FeederAudioCapture(
    AudioCaptureFormat format, QList<AudioInputDeviceDescriptor> devices)
    : m_format(format)
    , m_devices(std::move(devices))
{
}

AudioInputList FeederAudioCapture::inputDevices()
{
    std::lock_guard guard(m_lock);
    return m_devices;
}

Result<AudioCaptureFormat> FeederAudioCapture::start(
    const AudioInputDeviceDescriptor &device, int bufferFrames, BufferHandler handler)
{
    std::lock_guard guard(m_lock);
    // A stored error is used up by one failed start, which leaves any earlier handler and sample
    // position as they were.
    if (m_startError) {
        const LocalizedError error = *m_startError;
        m_startError.reset();
        return error;
    }
    m_failure.reset();
    m_handler = std::move(handler);
    m_startedDevice = device;
    m_bufferFrames = std::max(bufferFrames, 1);
    m_sampleTime = 0;
    m_scratch.assign(size_t(m_bufferFrames * std::max(m_format.channelCount, 1)), 0.0f);
    return m_format;
}

void FeederAudioCapture::stop()
{
    std::lock_guard guard(m_lock);
    m_handler = nullptr;
    m_failure.reset();
}

std::optional<LocalizedError> FeederAudioCapture::failure()
{
    std::lock_guard guard(m_lock);
    return m_failure;
}

bool FeederAudioCapture::feed(std::span<const float> samples)
{
    std::lock_guard guard(m_lock);
    if (!m_handler)
        return false;
    const int channels = std::max(m_format.channelCount, 1);
    // Integer division drops trailing samples that do not fill a frame across the channels.
    const int totalFrames = int(samples.size()) / channels;
    for (int first = 0; first < totalFrames; first += m_bufferFrames) {
        const int frames = std::min(m_bufferFrames, totalFrames - first);
        for (int channel = 0; channel < channels; ++channel) {
            // Channels are packed by the actual frame count, so a short last buffer has no gaps:
            // with 600 stereo frames and buffers of 256, the last holds 88, and channel 1 is read
            // from 600 + 512 and written at 88.
            const float *from = samples.data() + size_t(channel) * size_t(totalFrames) + first;
            std::copy(from, from + frames, m_scratch.begin() + ptrdiff_t(channel) * frames);
        }
        deliver(m_scratch.data(), frames);
    }
    return true;
}

bool FeederAudioCapture::feedMono(std::span<const float> samples)
{
    // No lock is taken here because feed() locks the same non-recursive mutex.
    const int channels = std::max(m_format.channelCount, 1);
    std::vector<float> planar;
    planar.reserve(samples.size() * size_t(channels));
    for (int channel = 0; channel < channels; ++channel)
        planar.insert(planar.end(), samples.begin(), samples.end());
    return feed(planar);
}

void FeederAudioCapture::deliver(const float *samples, int frameCount)
{
    m_handler({ samples, frameCount, std::max(m_format.channelCount, 1), m_format.sampleRate,
        m_sampleTime });
    // Counts frames, not samples, and runs on across feed() calls until start() resets it.
    m_sampleTime += frameCount;
}

void FeederAudioCapture::setDevices(
    QList<AudioInputDeviceDescriptor> devices, quint32 defaultDeviceID)
{
    std::lock_guard guard(m_lock);
    m_devices = { std::move(devices), defaultDeviceID };
}

void FeederAudioCapture::failNextStart(LocalizedError error)
{
    std::lock_guard guard(m_lock);
    m_startError = std::move(error);
}

void FeederAudioCapture::vanish(LocalizedError error)
{
    std::lock_guard guard(m_lock);
    m_handler = nullptr;
    m_failure = std::move(error);
}

bool FeederAudioCapture::isStarted() const
{
    std::lock_guard guard(m_lock);
    return bool(m_handler);
}

AudioInputDeviceDescriptor FeederAudioCapture::startedDevice() const
{
    std::lock_guard guard(m_lock);
    return m_startedDevice;
}
