#include "AudioInputEngine.h"

#include "RtAudioCapture.h"
#include "SpectralSoundClassifier.h"
#include "model/SourceKind.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace {

const QString spectrumDevice = QStringLiteral("Spectre Audio");
const QString neuralDevice = QStringLiteral("Neural Engine");
const QString beatDevice = QStringLiteral("Beat Detector");

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LocalizedError noInput(const QString &name)
{
    return { QStringLiteral("Entrée audio introuvable : %1").arg(name),
        QStringLiteral("Audio input not found: %1").arg(name) };
}

LocalizedError noSound(const QString &name)
{
    return { QStringLiteral("L'entrée audio %1 ne fournit aucun son").arg(name),
        QStringLiteral("Audio input %1 delivers no sound").arg(name) };
}

} // namespace

AudioInputEngine::AudioInputEngine(QObject *parent)
    : AudioInputEngine(std::make_unique<RtAudioCapture>(),
        std::make_unique<SpectralSoundClassifier>(), steadySeconds, parent)
{
}

AudioInputEngine::AudioInputEngine(std::unique_ptr<AudioCapture> capture,
    std::unique_ptr<SoundClassifier> classifier, Clock clock, QObject *parent)
    : QObject(parent)
    , m_capture(std::move(capture))
    , m_clock(clock ? std::move(clock) : Clock(steadySeconds))
    , m_classifierWorker(
          std::move(classifier), [this](const auto &labels) { receiveClassification(labels); })
{
    m_window.reserve(analysisWindow);
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_displayTimer, &QTimer::timeout, this, &AudioInputEngine::analyseNextWindow);
}

AudioInputEngine::~AudioInputEngine()
{
    stop();
}

QList<AudioInputDeviceDescriptor> AudioInputEngine::availableInputDevices() const
{
    const AudioInputList inputs = m_capture->inputDevices();
    m_listedDevices = inputs.devices;
    return AudioInputDevices::ordered(inputs.devices, inputs.defaultDeviceID);
}

quint32 AudioInputEngine::defaultInputDeviceID() const
{
    return m_capture->inputDevices().defaultDeviceID;
}

void AudioInputEngine::setSelectedDeviceID(quint32 audioDeviceID)
{
    m_selectedDeviceID = audioDeviceID;
    m_selectedDeviceName.clear();
    const auto named = [&](const QList<AudioInputDeviceDescriptor> &devices) {
        for (const auto &device : devices) {
            if (device.audioDeviceID == audioDeviceID)
                m_selectedDeviceName = device.name;
        }
        return !m_selectedDeviceName.isEmpty();
    };
    if (audioDeviceID != 0 && !named(m_listedDevices))
        named(m_capture->inputDevices().devices);
}

void AudioInputEngine::selectDevice(quint32 audioDeviceID)
{
    if (audioDeviceID == m_selectedDeviceID)
        return;
    setSelectedDeviceID(audioDeviceID);
    if (m_running) {
        stop();
        start();
    }
}

void AudioInputEngine::setTargetMaxHz(int hz)
{
    const bool changed = hz != m_targetMaxHz;
    m_targetMaxHz = hz;
    if (changed && m_running)
        restartDisplayTimer();
}

std::optional<AudioInputDeviceDescriptor> AudioInputEngine::resolveSelectedDevice()
{
    if (m_selectedDeviceID == 0)
        return AudioInputDevices::fallbackDevice();
    // The same name under the same number first, then the same name under another number; a
    // device whose name was never known is taken by number.
    const auto devices = m_capture->inputDevices().devices;
    std::optional<AudioInputDeviceDescriptor> found;
    for (const auto &device : devices) {
        const bool sameID = device.audioDeviceID == m_selectedDeviceID;
        const bool sameName = device.name == m_selectedDeviceName;
        if (m_selectedDeviceName.isEmpty() ? sameID : sameName && (!found || sameID))
            found = device;
    }
    return found;
}

void AudioInputEngine::start()
{
    if (m_running)
        return;
    const auto device = resolveSelectedDevice();
    if (!device) {
        const QString name = m_selectedDeviceName.isEmpty() ? QString::number(m_selectedDeviceID)
                                                            : m_selectedDeviceName;
        failCapture(noInput(name));
        return;
    }
    m_selectedDeviceID = device->audioDeviceID;
    m_ringBuffer.reset();
    auto format = m_capture->start(*device, captureBufferFrames,
        [this](const AudioCaptureBuffer &buffer) { captureBuffer(buffer); });
    if (!format) {
        failCapture(format.error());
        return;
    }
    if (!(format.value().sampleRate > 0) || format.value().channelCount <= 0) {
        m_capture->stop();
        failCapture(noSound(device->name));
        return;
    }
    m_availableChannelCount = std::max(format.value().channelCount, 1);
    m_classifierWorker.start(format.value().sampleRate);
    m_captureError.reset();
    m_running = true;
    restartDisplayTimer();
}

void AudioInputEngine::stop()
{
    m_displayTimer.stop();
    m_capture->stop();
    m_classifierWorker.stop();
    m_ringBuffer.reset();
    m_running = false;
    AudioSpectrumLevels reset;
    reset.bpm = m_currentLevels.bpm;
    reset.beatCount = m_currentLevels.beatCount;
    m_currentLevels = reset;
}

void AudioInputEngine::failCapture(const LocalizedError &error)
{
    stop();
    m_captureError = error;
    if (onCaptureFailed)
        onCaptureFailed(error);
}

void AudioInputEngine::restartDisplayTimer()
{
    m_displayTimer.stop();
    if (!m_running)
        return;
    const int hz = std::clamp(m_targetMaxHz, 1, 240);
    m_displayTimer.start(std::max(1, int(std::lround(1000.0 / hz))));
}

void AudioInputEngine::captureBuffer(const AudioCaptureBuffer &buffer)
{
    if (!buffer.samples || buffer.frameCount <= 0 || buffer.channelCount <= 0)
        return;
    const int channels = buffer.channelCount;
    const int frames = buffer.frameCount;
    const int selected = m_selectedChannel.load(std::memory_order_relaxed);
    const bool feedClassifier = m_enableNeuralAudio.load(std::memory_order_relaxed)
        || m_beatAlgorithm.load(std::memory_order_relaxed)
            == BeatDetectionAlgorithm::neuralEnginePLL;
    if (selected > 0 || channels == 1) {
        const int channel = selected > 0 ? std::min(channels - 1, selected - 1) : 0;
        takeMono(buffer.samples + ptrdiff_t(channel) * frames, frames, buffer.sampleRate,
            feedClassifier);
        return;
    }
    // The mean of all channels, mixed in small blocks on the stack: the capture thread never
    // allocates.
    std::array<float, 512> mono;
    const float scale = 1.0f / float(channels);
    for (int first = 0; first < frames; first += int(mono.size())) {
        const int count = std::min(int(mono.size()), frames - first);
        std::fill_n(mono.begin(), count, 0.0f);
        for (int channel = 0; channel < channels; ++channel) {
            const float *samples = buffer.samples + ptrdiff_t(channel) * frames + first;
            for (int i = 0; i < count; ++i)
                mono[size_t(i)] += samples[i] * scale;
        }
        takeMono(mono.data(), count, buffer.sampleRate, feedClassifier);
    }
}

void AudioInputEngine::takeMono(
    const float *samples, int count, double sampleRate, bool feedClassifier)
{
    m_ringBuffer.append(samples, count, sampleRate);
    if (feedClassifier)
        m_classifierWorker.append(samples, count);
}

void AudioInputEngine::receiveClassification(const QList<SoundClassification> &labels)
{
    const NeuralAudioClasses result = NeuralAudioClasses::fromClassifications(labels);
    std::lock_guard guard(m_neuralLock);
    m_latestNeural = m_latestNeural.blendedToward(result);
}

NeuralAudioClasses AudioInputEngine::latestNeuralClasses() const
{
    std::lock_guard guard(m_neuralLock);
    return m_latestNeural;
}

void AudioInputEngine::analyseNextWindow()
{
    if (!m_running)
        return;
    if (const auto failure = m_capture->failure()) {
        failCapture(*failure);
        return;
    }
    const auto read
        = m_ringBuffer.readNextWindow(analysisWindow, std::clamp(m_targetMaxHz, 1, 240), m_window);
    // A starved tick re-reads sound already analysed, up to a few samples earlier: going back in
    // time would look like attacks to the beat tracker, and there is nothing new to show.
    if (read && read->newSamples > 0)
        processSamples(m_window, *read);
}

void AudioInputEngine::processSamples(std::span<const float> window, const AudioWindowRead &read)
{
    if (window.empty())
        return;
    const double sampleRate = read.sampleRate;
    // The analysis clock follows the sound analysed, not the timer: a late or early tick moves
    // the beat clock exactly as far as the window moved in the sound.
    const double dt = std::min(double(read.newSamples) / sampleRate, maximumTimeStep);
    AudioAnalysisSettings settings = m_settings;
    settings.beatAlgorithm = m_beatAlgorithm;
    const AudioSpectrumLevels previous = m_currentLevels;
    const AudioAnalysisResult result
        = m_analyzer.process(window, sampleRate, dt, settings, latestNeuralClasses(), previous);
    m_currentLevels = result.levels;
    if (onLevelsChanged)
        onLevelsChanged(m_currentLevels);
    emitFrameEvents(previous, result.beatHappened);
}

AudioSpectrumLevels AudioInputEngine::tapTempo(double at)
{
    m_currentLevels = m_analyzer.beatTracker().tap(at, m_currentLevels);
    if (onLevelsChanged)
        onLevelsChanged(m_currentLevels);
    const double bpm = m_currentLevels.bpm;
    emitIfChanged(SourceKind::audio, spectrumDevice, QStringLiteral("/audio/beat"), 1, 0.01);
    emitIfChanged(SourceKind::audio, spectrumDevice, QStringLiteral("/audio/bpm"), bpm, 0.1);
    emitIfChanged(SourceKind::beatDetector, beatDevice, QStringLiteral("/beat/pulse"), 1, 0.01);
    emitIfChanged(SourceKind::beatDetector, beatDevice, QStringLiteral("/beat/bpm"), bpm, 0.1);
    return m_currentLevels;
}

void AudioInputEngine::resyncDownbeat()
{
    m_analyzer.beatTracker().resyncDownbeat();
    m_currentLevels.beatCount = 1;
    m_currentLevels.beatPhase = 0;
    if (onLevelsChanged)
        onLevelsChanged(m_currentLevels);
}

void AudioInputEngine::emitIfChanged(
    SourceKind kind, const QString &deviceName, const QString &path, double value, double threshold)
{
    const auto forwarded
        = m_eventGate.pass(rawValue(kind) + QLatin1Char('|') + path, value, threshold);
    if (forwarded && onEvent)
        onEvent({ kind, deviceName, deviceName, path, *forwarded });
}

void AudioInputEngine::emitFrameEvents(const AudioSpectrumLevels &previous, bool beatHappened)
{
    if (m_emitSpectrumEvents)
        emitSpectrumFrameEvents();
    if (m_emitBeatEvents)
        emitBeatFrameEvents(previous, beatHappened);
}

void AudioInputEngine::emitSpectrumFrameEvents()
{
    const AudioSpectrumLevels &l = m_currentLevels;
    const std::array<std::pair<const char *, double>, 14> values { {
        { "/audio/level", 0.002 },
        { "/audio/low", 0.002 },
        { "/audio/mid", 0.002 },
        { "/audio/high", 0.002 },
        { "/audio/peak", 0.005 },
        { "/audio/pitch", 0.003 },
        { "/audio/flux", 0.004 },
        { "/audio/chroma", 0.004 },
        { "/audio/tonality", 0.004 },
        { "/audio/swell", 0.004 },
        { "/audio/melodic_pitch", 0.003 },
        { "/audio/sub_bass", 0.003 },
        { "/audio/beat", 0.01 },
        { "/audio/bpm", 0.2 },
    } };
    for (const auto &[path, threshold] : values) {
        const QString address = QString::fromLatin1(path);
        emitIfChanged(SourceKind::audio, spectrumDevice, address, l.value(address), threshold);
    }
    if (!m_enableNeuralAudio)
        return;
    for (const char *path : { "/audio/neural/percussion", "/audio/neural/voice",
             "/audio/neural/music", "/audio/neural/applause" }) {
        const QString address = QString::fromLatin1(path);
        emitIfChanged(SourceKind::audio, neuralDevice, address, l.value(address), 0.005);
    }
}

void AudioInputEngine::emitBeatFrameEvents(const AudioSpectrumLevels &previous, bool beatHappened)
{
    const AudioSpectrumLevels &l = m_currentLevels;
    const auto send = [&](const char *path, double value, double threshold) {
        emitIfChanged(
            SourceKind::beatDetector, beatDevice, QString::fromLatin1(path), value, threshold);
    };
    if (l.beatPulse != previous.beatPulse || beatHappened) {
        send("/beat/pulse", l.beatPulse, 0.01);
        send("/beat/downbeat", l.beatCount == 1 ? l.beatPulse : 0.0, 0.01);
        send("/beat/bpm", l.bpm, 0.2);
    }
    if (l.subdivisionPulse != previous.subdivisionPulse)
        send("/beat/subdivision", l.subdivisionPulse, 0.02);
    if (l.phrasePulse != previous.phrasePulse)
        send("/beat/phrase", l.phrasePulse, 0.02);
    send("/beat/density", l.noteDensity, 0.01);
    send("/beat/confidence", l.rhythmConfidence, 0.01);
}
