#pragma once

#include "AudioInputDeviceDescriptor.h"
#include "model/LocalizedError.h"

#include <QList>
#include <functional>
#include <optional>

// One captured buffer, channel after channel: channel c starts at samples + c * frameCount.
struct AudioCaptureBuffer {
    const float *samples = nullptr;
    int frameCount = 0;
    int channelCount = 0;
    double sampleRate = 0;
    double sampleTime = 0;
};

struct AudioCaptureFormat {
    double sampleRate = 0;
    int channelCount = 0;

    bool operator==(const AudioCaptureFormat &) const = default;
};

// The inputs as the platform lists them, numbered from 1, and which one is the system default
// (0 when it cannot be told).
struct AudioInputList {
    QList<AudioInputDeviceDescriptor> devices;
    quint32 defaultDeviceID = 0;

    bool operator==(const AudioInputList &) const = default;
};

// The platform's audio input, behind which the engine captures. Everything but the buffer handler
// is called on the main thread.
class AudioCapture {
public:
    using BufferHandler = std::function<void(const AudioCaptureBuffer &)>;

    virtual ~AudioCapture() = default;

    // One look at the platform: listing can be slow (each JACK query is a client of its own).
    virtual AudioInputList inputDevices() = 0;
    // Captures every channel of `device` (audioDeviceID 0: the default input) in buffers of about
    // `bufferFrames`. The handler runs on the capture thread and must neither block nor allocate.
    virtual Result<AudioCaptureFormat> start(
        const AudioInputDeviceDescriptor &device, int bufferFrames, BufferHandler handler)
        = 0;
    // Stops capturing; when it returns the handler is no longer called. Safe when stopped.
    virtual void stop() = 0;
    // Why a started capture stopped delivering sound (the device vanished or failed); nothing while
    // it is healthy or stopped.
    virtual std::optional<LocalizedError> failure() = 0;
};
