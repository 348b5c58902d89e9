#include "RtAudioCapture.h"

#include <QDebug>
#include <algorithm>
#include <rtaudio/RtAudio.h>

namespace {

// A capture that delivered nothing for this long has lost its device even if RtAudio says
// otherwise (a stalled driver never reports an error).
constexpr auto stallTimeout = std::chrono::seconds(5);

// RtAudio throws from its own threads when no error callback is set, which would end the process.
// With one, a failing stream is aborted instead; the capture notices it through failure().
void reportStreamError(RtAudioError::Type type, const std::string &text)
{
    if (type != RtAudioError::WARNING && type != RtAudioError::DEBUG_WARNING)
        qWarning("Audio capture: %s", text.c_str());
}

std::unique_ptr<RtAudio> makeApi(RtAudio::Api api)
{
    try {
        auto audio = std::make_unique<RtAudio>(api);
        audio->showWarnings(false);
        return audio;
    } catch (const std::exception &) {
        return nullptr;
    }
}

QString deviceName(const RtAudio::DeviceInfo &info, quint32 audioDeviceID)
{
    const QString name = QString::fromStdString(info.name).trimmed();
    return name.isEmpty() ? QStringLiteral("Audio Device %1").arg(audioDeviceID) : name;
}

struct Input {
    unsigned int index = 0;
    AudioInputDeviceDescriptor descriptor;
};

// One look at an API: its inputs and the RtAudio index of its default input.
struct Probe {
    std::unique_ptr<RtAudio> audio;
    QList<Input> inputs;
    unsigned int defaultIndex = 0;

    std::optional<Input> input(unsigned int index) const
    {
        for (const Input &input : inputs) {
            if (input.index == index)
                return input;
        }
        return std::nullopt;
    }
};

QList<Input> listInputs(RtAudio &audio)
{
    QList<Input> inputs;
    unsigned int count = 0;
    try {
        count = audio.getDeviceCount();
    } catch (const std::exception &) {
        return inputs;
    }
    for (unsigned int index = 0; index < count; ++index) {
        try {
            const RtAudio::DeviceInfo info = audio.getDeviceInfo(index);
            if (info.inputChannels == 0)
                continue;
            const quint32 id = index + 1;
            inputs.append({ index, AudioInputDevices::descriptor(id, deviceName(info, id)) });
        } catch (const std::exception &) {
        }
    }
    return inputs;
}

unsigned int defaultInputIndex(RtAudio &audio)
{
    try {
        return audio.getDefaultInputDevice();
    } catch (const std::exception &) {
        return 0;
    }
}

// Machines without a sound card still have JACK: ALSA is asked first and kept only when it offers
// an input, since on such machines it throws or lists nothing instead of falling back. Each JACK
// query opens a client of its own, so the platform is looked at once per listing.
Probe probePlatform()
{
    for (const auto api : { RtAudio::LINUX_ALSA, RtAudio::UNIX_JACK }) {
        auto audio = makeApi(api);
        if (!audio)
            continue;
        auto inputs = listInputs(*audio);
        if (!inputs.isEmpty()) {
            const unsigned int defaultIndex = defaultInputIndex(*audio);
            return { std::move(audio), std::move(inputs), defaultIndex };
        }
    }
    return {};
}

// The numbers shift when devices come and go, so a chosen device is found again by name; its
// number only decides between devices of the same name. Number 0 is the default input.
std::optional<Input> chooseInput(const Probe &probe, const AudioInputDeviceDescriptor &device)
{
    if (probe.inputs.isEmpty())
        return std::nullopt;
    if (device.audioDeviceID == 0)
        return probe.input(probe.defaultIndex).value_or(probe.inputs.first());
    for (const Input &input : probe.inputs) {
        if (input.descriptor == device)
            return input;
    }
    for (const Input &input : probe.inputs) {
        if (input.descriptor.name == device.name)
            return input;
    }
    return std::nullopt;
}

LocalizedError deviceMissing(const QString &name)
{
    return { QStringLiteral("Entrée audio introuvable : %1").arg(name),
        QStringLiteral("Audio input not found: %1").arg(name) };
}

LocalizedError startFailed(const QString &name, const QString &reason)
{
    return { QStringLiteral("L'entrée audio %1 n'a pas démarré : %2").arg(name, reason),
        QStringLiteral("Audio input %1 failed to start: %2").arg(name, reason) };
}

} // namespace

RtAudioCapture::RtAudioCapture() = default;

RtAudioCapture::~RtAudioCapture()
{
    stop();
}

AudioInputList RtAudioCapture::inputDevices()
{
    const Probe probe = probePlatform();
    AudioInputList list;
    for (const Input &input : probe.inputs)
        list.devices.append(input.descriptor);
    if (const auto defaultInput = probe.input(probe.defaultIndex))
        list.defaultDeviceID = defaultInput->descriptor.audioDeviceID;
    return list;
}

Result<AudioCaptureFormat> RtAudioCapture::start(
    const AudioInputDeviceDescriptor &device, int bufferFrames, BufferHandler handler)
{
    stop();
    m_retired.reset();
    Probe probe = probePlatform();
    const auto input = chooseInput(probe, device);
    if (!input)
        return deviceMissing(device.name);
    m_audio = std::move(probe.audio);
    m_deviceName = input->descriptor.name;
    m_handler = std::move(handler);
    auto opened = open(input->index, bufferFrames);
    if (!opened)
        stop();
    return opened;
}

Result<AudioCaptureFormat> RtAudioCapture::open(unsigned int index, int bufferFrames)
{
    try {
        const RtAudio::DeviceInfo info = m_audio->getDeviceInfo(index);
        RtAudio::StreamParameters input;
        input.deviceId = index;
        input.nChannels = std::max(info.inputChannels, 1u);
        RtAudio::StreamOptions options;
        options.flags = RTAUDIO_NONINTERLEAVED;
        options.streamName = "Wirloom";
        unsigned int frames = unsigned(std::max(bufferFrames, 16));
        const unsigned int rate = info.preferredSampleRate > 0 ? info.preferredSampleRate : 48000;
        m_audio->openStream(nullptr, &input, RTAUDIO_FLOAT32, rate, &frames, &streamCallback, this,
            &options, &reportStreamError);
        if (!m_audio->isStreamOpen())
            return startFailed(m_deviceName, QStringLiteral("openStream"));
        m_format = { double(m_audio->getStreamSampleRate()), int(input.nChannels) };
        m_bufferCount = 0;
        m_lastSeenBufferCount = 0;
        m_lastProgress = std::chrono::steady_clock::now();
        m_audio->startStream();
        if (!m_audio->isStreamRunning())
            return startFailed(m_deviceName, QStringLiteral("startStream"));
        return m_format;
    } catch (const std::exception &error) {
        return startFailed(m_deviceName, QString::fromLocal8Bit(error.what()));
    }
}

void RtAudioCapture::stop()
{
    if (m_audio && !m_audio->isStreamRunning()) {
        // RtAudio stopped this stream itself (a device error, or the JACK server dropping the
        // client, which RtAudio answers by closing the stream from a thread of its own): the
        // object is left alone until the next start, so as not to pull it from under that thread.
        m_retired = std::move(m_audio);
    } else if (m_audio) {
        try {
            m_audio->abortStream();
            if (m_audio->isStreamOpen())
                m_audio->closeStream();
        } catch (const std::exception &) {
        }
        m_audio.reset();
    }
    m_handler = nullptr;
}

std::optional<LocalizedError> RtAudioCapture::failure()
{
    if (!m_audio)
        return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    const uint64_t count = m_bufferCount.load(std::memory_order_relaxed);
    if (count != m_lastSeenBufferCount) {
        m_lastSeenBufferCount = count;
        m_lastProgress = now;
        return std::nullopt;
    }
    // Only a capture that stopped delivering is asked about its state: RtAudio's own threads
    // change it when a device fails or the JACK server drops the client.
    if (m_audio->isStreamRunning() && now - m_lastProgress < stallTimeout)
        return std::nullopt;
    return LocalizedError { QStringLiteral("L'entrée audio %1 s'est arrêtée").arg(m_deviceName),
        QStringLiteral("Audio input %1 stopped").arg(m_deviceName) };
}

int RtAudioCapture::streamCallback(
    void *, void *input, unsigned int frameCount, double streamTime, unsigned int, void *userData)
{
    auto *self = static_cast<RtAudioCapture *>(userData);
    if (input && frameCount > 0 && self->m_handler) {
        self->m_handler(
            { static_cast<const float *>(input), int(frameCount), self->m_format.channelCount,
                self->m_format.sampleRate, streamTime * self->m_format.sampleRate });
    }
    self->m_bufferCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}
