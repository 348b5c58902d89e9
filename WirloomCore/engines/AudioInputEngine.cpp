/*
 * Joins three flows: the worker's thread opens and closes the input, the capture thread pushes
 * buffers through a CaptureSink into the ring buffer, and a main-thread timer reads windows back
 * and turns them into levels and events. start() leads to openCapture(), whose answer arrives in
 * opened(); that either sets the timer going or enters failCapture(), which closes the input and
 * schedules a retry. Stopping cuts the sink off before the close is queued, and a counter of
 * attempts voids answers that come too late.
 */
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
// Our own spectral sound classifier on the CPU.
const QString neuralDevice = QStringLiteral("Classifier");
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

LocalizedError noInputAtAll()
{
    return { QStringLiteral("Aucune entrée audio"), QStringLiteral("No audio input") };
}

LocalizedError noSound(const QString &name)
{
    return { QStringLiteral("L'entrée audio %1 ne fournit aucun son").arg(name),
        QStringLiteral("Audio input %1 delivers no sound").arg(name) };
}

// The device to open, as the engine knows it: its number, and its name when it was listed.
struct DeviceChoice {
    quint32 audioDeviceID = 0;
    QString name;

    // The same name under the same number first, then the same name under another number; a
    // device whose name was never known is taken by number. 0 is the system default input.
    std::optional<AudioInputDeviceDescriptor> in(const AudioInputList &inputs) const
    {
        if (audioDeviceID == 0)
            return AudioInputDevices::fallbackDevice();
        // For number 3 named "USB", an entry 2 "USB" is taken at first and replaced if 3 "USB"
        // follows; with 5 "USB" alone, that one is used. A different device that now holds number
        // 3 is not taken in its place.
        std::optional<AudioInputDeviceDescriptor> found;
        for (const auto &device : inputs.devices) {
            const bool sameID = device.audioDeviceID == audioDeviceID;
            const bool sameName = device.name == name;
            if (name.isEmpty() ? sameID : sameName && (!found || sameID))
                found = device;
        }
        return found;
    }

    LocalizedError missing(const AudioInputList &inputs) const
    {
        if (inputs.devices.isEmpty())
            return noInputAtAll();
        return noInput(name.isEmpty() ? QString::number(audioDeviceID) : name);
    }
};

} // namespace

// Hands the captured buffers to the engine until it is cut off. The capture may go on delivering
// for a while after that: it is closed later, on the worker's thread.
struct AudioInputEngine::CaptureSink {
    explicit CaptureSink(AudioInputEngine *engine)
        : engine(engine)
    {
    }

    // Capture thread: a buffer arriving while the engine cuts the sink off is dropped rather
    // than waited for.
    void deliver(const AudioCaptureBuffer &buffer)
    {
        std::unique_lock guard(lock, std::try_to_lock);
        if (guard && engine)
            engine->captureBuffer(buffer);
    }

    // Main thread: waits for the delivery under way, if any.
    void cutOff()
    {
        std::lock_guard guard(lock);
        engine = nullptr;
    }

    // Guards `engine` and is held for the whole delivery, so once cutOff() returns the capture
    // thread can no longer reach the engine, even while the capture still holds the sink.
    std::mutex lock;
    AudioInputEngine *engine;
};

// What one attempt to open the input found: the listed inputs, the device chosen among them and
// the format it opened with, or why it did not open.
struct AudioInputEngine::OpenOutcome {
    AudioInputList inputs;
    AudioInputDeviceDescriptor device;
    Result<AudioCaptureFormat> format;

    // Worker's thread.
    static OpenOutcome open(
        AudioCapture &capture, const DeviceChoice &choice, const std::shared_ptr<CaptureSink> &sink)
    {
        // Lists afresh before choosing, because device numbers are positions in the list and may
        // have shifted since the selection.
        AudioInputList inputs = capture.inputDevices();
        const auto device = choice.in(inputs);
        // The default input is chosen without looking at the list, so an empty list needs its own
        // test.
        if (!device || inputs.devices.isEmpty())
            return { inputs, {}, choice.missing(inputs) };
        // The callback shares ownership of the sink, so a late buffer still finds a valid object
        // after the engine has let go of it.
        auto format = capture.start(*device, captureBufferFrames,
            [sink](const AudioCaptureBuffer &buffer) { sink->deliver(buffer); });
        // The rate is later a divisor, so an input opened without a usable rate or channel count
        // is closed and reported as a failure. The negated test also rejects a rate that is not a
        // number.
        if (format && !(format.value().sampleRate > 0 && format.value().channelCount > 0)) {
            capture.stop();
            return { inputs, *device, noSound(device->name) };
        }
        return { inputs, *device, std::move(format) };
    }
};

AudioInputEngine::AudioInputEngine(QObject *parent)
    : AudioInputEngine(std::make_unique<RtAudioCapture>(),
        std::make_unique<SpectralSoundClassifier>(), steadySeconds, parent)
{
}

// An empty `clock` falls back to the steady clock. The classifier's results arrive on its own
// thread, so their callback may touch just what m_neuralLock guards.
AudioInputEngine::AudioInputEngine(std::unique_ptr<AudioCapture> capture,
    std::unique_ptr<SoundClassifier> classifier, Clock clock, QObject *parent)
    : QObject(parent)
    , m_worker(std::move(capture))
    , m_clock(clock ? std::move(clock) : Clock(steadySeconds))
    , m_classifierWorker(
          std::move(classifier), [this](const auto &labels) { receiveClassification(labels); })
{
    m_window.reserve(analysisWindow);
    // Qt's default coarse timer may be off by about 5 %, which would make the pace of analysis
    // uneven.
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_displayTimer, &QTimer::timeout, this, &AudioInputEngine::analyseNextWindow);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_started && !m_running && !m_opening)
            openCapture();
    });
}

// The sink must be cut off while the members still exist: m_worker is declared first and so
// destroyed last, and its capture could otherwise deliver into a ring buffer already gone.
AudioInputEngine::~AudioInputEngine()
{
    stop();
}

QList<AudioInputDeviceDescriptor> AudioInputEngine::availableInputDevices() const
{
    return m_inputs ? AudioInputDevices::ordered(m_inputs->devices, m_inputs->defaultDeviceID)
                    : QList { AudioInputDevices::fallbackDevice() };
}

quint32 AudioInputEngine::defaultInputDeviceID() const
{
    return m_inputs ? m_inputs->defaultDeviceID : 0;
}

void AudioInputEngine::refreshInputDevices()
{
    // One listing at a time: asked for again while one is on its way, the answer to come is
    // the fresh one. Listings must not pile up before the opens in the worker's queue.
    if (m_listing)
        return;
    m_listing = true;
    m_worker.call<AudioInputList>([](AudioCapture &capture) { return capture.inputDevices(); },
        this,
        [this](const AudioInputList &inputs) {
            // Cleared before the inputs are handed on, so that a refresh asked from the change
            // callback starts a new listing.
            m_listing = false;
            takeInputs(inputs);
        });
}

// The first listing counts as a change even when it is empty, since no list was held before. The
// list is stored before the callback, which may therefore ask the engine for its inputs.
void AudioInputEngine::takeInputs(const AudioInputList &inputs)
{
    if (m_inputs == inputs)
        return;
    m_inputs = inputs;
    if (onInputDevicesChanged)
        onInputDevicesChanged(availableInputDevices());
}

// Changes the selection alone, without reopening. The old name is dropped first, or DeviceChoice
// would go on looking for the previous device; if the number is not listed the name stays empty
// and the device is found by number.
void AudioInputEngine::setSelectedDeviceID(quint32 audioDeviceID)
{
    m_selectedDeviceID = audioDeviceID;
    m_selectedDeviceName.clear();
    if (audioDeviceID == 0 || !m_inputs)
        return;
    for (const auto &device : m_inputs->devices) {
        if (device.audioDeviceID == audioDeviceID)
            m_selectedDeviceName = device.name;
    }
}

void AudioInputEngine::selectDevice(quint32 audioDeviceID)
{
    if (audioDeviceID == m_selectedDeviceID)
        return;
    setSelectedDeviceID(audioDeviceID);
    // The stop is needed because start() does nothing while the engine is running or opening.
    if (m_started) {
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

// While waiting for a retry the engine is neither running nor opening, so a call gets past this
// check and tries at once.
void AudioInputEngine::start()
{
    if (m_running || m_opening)
        return;
    m_started = true;
    // Asked for again: the attempts that follow start over from the shortest delay.
    m_failedAttempts = 0;
    openCapture();
}

void AudioInputEngine::openCapture()
{
    m_retryTimer.stop();
    m_opening = true;
    // Set before the answer is known: a stop during the opening must still queue a close behind
    // it, as the open may succeed.
    m_captureMayBeOpen = true;
    const quint64 attempt = ++m_openAttempt;
    // A new sink for each attempt, so that buffers still coming from an earlier input end in a
    // sink already cut off and never mix with the new sound.
    m_sink = std::make_shared<CaptureSink>(this);
    // Copied here because the worker's thread must not read the selection, which the main thread
    // may change meanwhile.
    const DeviceChoice choice { m_selectedDeviceID, m_selectedDeviceName };
    m_worker.call<OpenOutcome>(
        [choice, sink = m_sink](
            AudioCapture &capture) { return OpenOutcome::open(capture, choice, sink); },
        this, [this, attempt](const OpenOutcome &outcome) { opened(attempt, outcome); });
}

// Main thread. The attempt number decides whether the answer still counts: after a start (1), a
// stop (2) and a start (3), the answer to attempt 1 is dropped and the one to attempt 3 is used.
void AudioInputEngine::opened(quint64 attempt, const OpenOutcome &outcome)
{
    // A stop, or a newer open, came since: the input this one opened is closed already.
    if (attempt != m_openAttempt)
        return;
    m_opening = false;
    takeInputs(outcome.inputs);
    if (!outcome.format) {
        failCapture(outcome.format.error());
        return;
    }
    // The device may have been found under a new number, or its name learnt just now; both are
    // kept for the next retry. The default input stays 0, so that later opens again ask for the
    // system default.
    if (outcome.device.audioDeviceID != 0) {
        m_selectedDeviceID = outcome.device.audioDeviceID;
        m_selectedDeviceName = outcome.device.name;
    }
    // Buffers may have arrived between the open on the worker's thread and this answer; the ring
    // starts over without them.
    m_ringBuffer.reset();
    m_availableChannelCount = std::max(outcome.format.value().channelCount, 1);
    m_classifierWorker.start(outcome.format.value().sampleRate);
    m_captureError.reset();
    m_failedAttempts = 0;
    // Must come before the timer restart, which does nothing unless the engine runs.
    m_running = true;
    restartDisplayTimer();
    if (onCaptureStarted)
        onCaptureStarted(outcome.device);
}

// Ends the wish to capture as well as the capture: clearing m_started is what prevents further
// retries. stopCapture() alone leaves it set, which failCapture() relies on.
void AudioInputEngine::stop()
{
    m_started = false;
    m_retryTimer.stop();
    m_failedAttempts = 0;
    stopCapture();
}

// The order matters. Raising the attempt number voids an open on its way; cutting the sink off
// waits for the buffer being delivered, after which nothing feeds the ring or the classifier and
// both can be cleared. The close is queued behind the open it belongs to, so the worker runs them
// in that order.
void AudioInputEngine::stopCapture()
{
    ++m_openAttempt;
    m_opening = false;
    m_displayTimer.stop();
    if (m_sink) {
        m_sink->cutOff();
        m_sink.reset();
    }
    if (m_captureMayBeOpen) {
        m_worker.post([](AudioCapture &capture) { capture.stop(); });
        m_captureMayBeOpen = false;
    }
    m_classifierWorker.stop();
    m_ringBuffer.reset();
    m_running = false;
    // Levels and pulses fall back to their defaults, but the tempo and the beat count survive a
    // stop or a change of device.
    AudioSpectrumLevels reset;
    reset.bpm = m_currentLevels.bpm;
    reset.beatCount = m_currentLevels.beatCount;
    m_currentLevels = reset;
}

// Closes the input but leaves the engine started. The error is compared before it is overwritten,
// so a retry failing for the same reason stays silent. The callback comes after the retry is
// scheduled, so a stop() made from it cancels that retry.
void AudioInputEngine::failCapture(const LocalizedError &error)
{
    stopCapture();
    const bool news = m_captureError != error;
    m_captureError = error;
    scheduleRetry();
    if (news && onCaptureFailed)
        onCaptureFailed(error);
}

void AudioInputEngine::scheduleRetry()
{
    if (!m_started)
        return;
    // Gives 1, 2, 4 and then 8 seconds for every later attempt. Capping the shift at 3 keeps the
    // factor from overflowing after many failures.
    const auto delay
        = std::min(firstRetryDelay * (1 << std::min(m_failedAttempts, 3)), longestRetryDelay);
    ++m_failedAttempts;
    m_retryTimer.start(delay);
}

void AudioInputEngine::restartDisplayTimer()
{
    m_displayTimer.stop();
    if (!m_running)
        return;
    // The lower clamp avoids a division by zero. Intervals are whole milliseconds: 120 Hz becomes
    // 8 ms, in fact 125 ticks a second.
    const int hz = std::clamp(m_targetMaxHz, 1, 240);
    m_displayTimer.start(std::max(1, int(std::lround(1000.0 / hz))));
}

// Runs on the capture thread with the sink's lock held, so the settings it reads are atomics.
// Samples are laid out channel after channel: channel c starts at c × frames.
void AudioInputEngine::captureBuffer(const AudioCaptureBuffer &buffer)
{
    if (!buffer.samples || buffer.frameCount <= 0 || buffer.channelCount <= 0)
        return;
    const int channels = buffer.channelCount;
    const int frames = buffer.frameCount;
    const int selected = m_selectedChannel.load(std::memory_order_relaxed);
    // The neural beat algorithm needs the classifier too, so it is fed in that case even when
    // neural audio is switched off.
    const bool feedClassifier = m_enableNeuralAudio.load(std::memory_order_relaxed)
        || m_beatAlgorithm.load(std::memory_order_relaxed)
            == BeatDetectionAlgorithm::neuralEnginePLL;
    if (selected > 0 || channels == 1) {
        // A choice beyond the last channel falls back to the last: channel 5 of a stereo input
        // reads index 1. A mono input is used directly, whatever is selected.
        const int channel = selected > 0 ? std::min(channels - 1, selected - 1) : 0;
        takeMono(buffer.samples + ptrdiff_t(channel) * frames, frames, buffer.sampleRate,
            feedClassifier);
        return;
    }
    // The mean of all channels, mixed in small blocks on the stack: the capture thread never
    // allocates.
    std::array<float, 512> mono;
    const float scale = 1.0f / float(channels);
    // 1200 frames go through as blocks of 512, 512 and 176. Each sample is scaled before it is
    // added, so the mix stays within the range of its channels.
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

// Classifier's thread. The labels are converted before the lock is taken; the blend reads and
// writes m_latestNeural, so it must happen entirely under it.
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
    // A running input that failed is noticed here, on the next tick, before old sound from the
    // ring can be analysed as if it were live.
    if (const auto failure = m_worker.failure()) {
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
    // The beat algorithm lives in its own atomic because the capture thread reads it, so it is
    // merged into a copy of the settings for each window.
    AudioAnalysisSettings settings = m_settings;
    settings.beatAlgorithm = m_beatAlgorithm;
    // A copy, not a reference: m_currentLevels is replaced below, and the beat events depend on
    // what changed between the two frames.
    const AudioSpectrumLevels previous = m_currentLevels;
    const AudioAnalysisResult result
        = m_analyzer.process(window, sampleRate, dt, settings, latestNeuralClasses(), previous);
    m_currentLevels = result.levels;
    if (onLevelsChanged)
        onLevelsChanged(m_currentLevels);
    emitFrameEvents(previous, result.beatHappened);
}

// Calls emitIfChanged() directly, which is how a tap gets past the event switches; its events
// still pass through the change gate. The pulses are sent as 1, not read from the frame.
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
    // Set here as well as in the tracker, so that listeners see the new bar position before the
    // next window is analysed.
    m_currentLevels.beatCount = 1;
    m_currentLevels.beatPhase = 0;
    if (onLevelsChanged)
        onLevelsChanged(m_currentLevels);
}

void AudioInputEngine::emitIfChanged(
    SourceKind kind, const QString &deviceName, const QString &path, double value, double threshold)
{
    // The kind is part of the key, so the same path under two kinds keeps separate histories. The
    // value sent is the one the gate returns.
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
    // Each path with the change it must exceed to be worth sending; the path also serves to look
    // the value up in the frame.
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
    // `beatHappened` covers a beat that leaves the pulse at the same value as in the previous
    // frame, which the comparison alone would miss.
    if (l.beatPulse != previous.beatPulse || beatHappened) {
        send("/beat/pulse", l.beatPulse, 0.01);
        // Follows the pulse during beat 1 and is 0 on the other beats, so it is released at the
        // latest when beat 2 is reported.
        send("/beat/downbeat", l.beatCount == 1 ? l.beatPulse : 0.0, 0.01);
        send("/beat/bpm", l.bpm, 0.2);
    }
    if (l.subdivisionPulse != previous.subdivisionPulse)
        send("/beat/subdivision", l.subdivisionPulse, 0.02);
    if (l.phrasePulse != previous.phrasePulse)
        send("/beat/phrase", l.phrasePulse, 0.02);
    // These two vary continuously, so they are offered on every frame and the gate alone thins
    // them out.
    send("/beat/density", l.noteDensity, 0.01);
    send("/beat/confidence", l.rhythmConfidence, 0.01);
}
