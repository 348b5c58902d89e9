#pragma once

#include "AudioCapture.h"
#include "AudioCaptureWorker.h"
#include "AudioSlidingRingBuffer.h"
#include "AudioSpectrumAnalyzer.h"
#include "NeuralAudioClasses.h"
#include "SensorChangeFilter.h"
#include "SensorIncomingEvent.h"
#include "SoundClassifierWorker.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Listens to one audio input: captures it, keeps the newest sound in a ring buffer, and on a
// timer of the main thread (as fast as the fastest audio route asks, up to 240 Hz) analyses the
// newest window into an `AudioSpectrumLevels` frame and de-duplicated sensor events. A sound
// classifier runs beside it on its own thread. Everything public is for the main thread.
//
// The platform is only ever called on the capture worker's thread: listing and opening inputs
// answer later, on the main thread, and a hung audio server holds up nothing else. A started
// engine whose input fails or vanishes (a device unplugged, the JACK server gone) stays started
// and opens it again as soon as it is back, trying once a second at first, then less often.
class AudioInputEngine : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<double()>;

    static constexpr int captureBufferFrames = 256;
    static constexpr int analysisWindow = 512;
    static constexpr int ringCapacity = 32768;
    // A tick never moves the beat clock further than this, even after the reader skipped ahead.
    static constexpr double maximumTimeStep = 0.2;
    // The pace of the attempts to open a failed input again: doubling from the first delay.
    static constexpr std::chrono::milliseconds firstRetryDelay { 1000 };
    static constexpr std::chrono::milliseconds longestRetryDelay { 8000 };

    // Captures through the platform (RtAudio) and classifies with the built-in spectral
    // classifier, on the steady clock.
    explicit AudioInputEngine(QObject *parent = nullptr);
    // `clock` is monotonic, in seconds.
    AudioInputEngine(std::unique_ptr<AudioCapture> capture,
        std::unique_ptr<SoundClassifier> classifier, Clock clock, QObject *parent = nullptr);
    ~AudioInputEngine() override;

    std::function<void(const AudioSpectrumLevels &)> onLevelsChanged;
    std::function<void(const SensorIncomingEvent &)> onEvent;
    // The capture could not start, or the running input vanished or failed. Called once per
    // distinct reason: the attempts to open it again that fail the same way say nothing.
    std::function<void(const LocalizedError &)> onCaptureFailed;
    // The capture started on this input (after a start, a device change or a failure).
    std::function<void(const AudioInputDeviceDescriptor &)> onCaptureStarted;
    // The inputs listed by the platform changed (see availableInputDevices()).
    std::function<void(const QList<AudioInputDeviceDescriptor> &)> onInputDevicesChanged;

    // The inputs of the last listing in the order of the device picker; never empty (the
    // fallback entry before the first listing). A number chosen from it keeps naming the device
    // that was shown.
    QList<AudioInputDeviceDescriptor> availableInputDevices() const;
    quint32 defaultInputDeviceID() const;
    // Lists the inputs again, unless a listing is on its way already; onInputDevicesChanged
    // tells when the list differs. Every attempt to open an input lists them as well.
    void refreshInputDevices();

    // start() was called and stop() not since: the engine is capturing, opening its input or
    // waiting to open it again.
    bool isStarted() const { return m_started; }
    // The input is open and the analysis timer runs.
    bool isRunning() const { return m_running; }
    // An attempt to open the input is under way on the worker's thread.
    bool isOpening() const { return m_opening; }
    const AudioSpectrumLevels &currentLevels() const { return m_currentLevels; }
    int availableChannelCount() const { return m_availableChannelCount; }
    // Why the last start failed or the last capture stopped by itself; cleared by a good start.
    std::optional<LocalizedError> captureError() const { return m_captureError; }

    // 0 is the system default input. The device's name (from the last listed devices, else from
    // the platform now) is remembered with its number, so that it is found again after other
    // devices came or went.
    quint32 selectedDeviceID() const { return m_selectedDeviceID; }
    void setSelectedDeviceID(quint32 audioDeviceID);
    // Selects and, when started, opens the new device instead.
    void selectDevice(quint32 audioDeviceID);
    // 1-based channel to analyse; 0 or less analyses the mean of all channels.
    int selectedChannel() const { return m_selectedChannel; }
    void setSelectedChannel(int channel) { m_selectedChannel = channel; }

    double gain() const { return m_settings.gain; }
    void setGain(double gain) { m_settings.gain = gain; }
    double smoothing() const { return m_settings.smoothing; }
    void setSmoothing(double smoothing) { m_settings.smoothing = smoothing; }
    double threshold() const { return m_settings.threshold; }
    void setThreshold(double threshold) { m_settings.threshold = threshold; }
    double beatSensitivity() const { return m_settings.beatSensitivity; }
    void setBeatSensitivity(double sensitivity) { m_settings.beatSensitivity = sensitivity; }
    double beatSilenceThreshold() const { return m_settings.beatSilenceThreshold; }
    void setBeatSilenceThreshold(double threshold) { m_settings.beatSilenceThreshold = threshold; }
    BeatDetectionAlgorithm beatAlgorithm() const { return m_beatAlgorithm; }
    void setBeatAlgorithm(BeatDetectionAlgorithm algorithm) { m_beatAlgorithm = algorithm; }
    bool enableNeuralAudio() const { return m_enableNeuralAudio; }
    void setEnableNeuralAudio(bool enable) { m_enableNeuralAudio = enable; }
    bool emitSpectrumEvents() const { return m_emitSpectrumEvents; }
    void setEmitSpectrumEvents(bool enable) { m_emitSpectrumEvents = enable; }
    bool emitBeatEvents() const { return m_emitBeatEvents; }
    void setEmitBeatEvents(bool enable) { m_emitBeatEvents = enable; }
    int targetMaxHz() const { return m_targetMaxHz; }
    // Restarts the analysis timer at the new rate when running.
    void setTargetMaxHz(int hz);

    // Opens the selected input on the worker's thread; the engine runs once it answers. On a
    // started engine waiting to open its input again, tries at once.
    void start();
    // Stops at once: no buffer is analysed any more and the input is closed on the worker's
    // thread. Harmless when stopped.
    void stop();

    // The engine's monotonic clock: the time base of `tapTempo`.
    double now() const { return m_clock(); }
    // One manual beat at `at` (seconds on the engine's clock). Sends its beat events whatever the
    // event switches say, and returns the new frame.
    AudioSpectrumLevels tapTempo(double at);
    // Declares the current instant beat 1 of the bar.
    void resyncDownbeat();

    // One tick of the analysis timer, run at once (tests and benchmarks drive the engine so).
    void analyseNextWindow();
    // The classifier's latest sound classes, smoothed over its results.
    NeuralAudioClasses latestNeuralClasses() const;

private:
    struct CaptureSink;
    struct OpenOutcome;

    void openCapture();
    void opened(quint64 attempt, const OpenOutcome &outcome);
    void stopCapture();
    void takeInputs(const AudioInputList &inputs);
    void scheduleRetry();
    void captureBuffer(const AudioCaptureBuffer &buffer);
    void takeMono(const float *samples, int count, double sampleRate, bool feedClassifier);
    void receiveClassification(const QList<SoundClassification> &labels);
    void processSamples(std::span<const float> window, const AudioWindowRead &read);
    void restartDisplayTimer();
    void failCapture(const LocalizedError &error);
    void emitIfChanged(SourceKind kind, const QString &deviceName, const QString &path,
        double value, double threshold);
    void emitFrameEvents(const AudioSpectrumLevels &previous, bool beatHappened);
    void emitSpectrumFrameEvents();
    void emitBeatFrameEvents(const AudioSpectrumLevels &previous, bool beatHappened);

    AudioCaptureWorker m_worker;
    // Where the open capture delivers; cut off by a stop before the capture itself is closed.
    std::shared_ptr<CaptureSink> m_sink;
    Clock m_clock;
    AudioSlidingRingBuffer m_ringBuffer { ringCapacity };
    SoundClassifierWorker m_classifierWorker;
    AudioSpectrumAnalyzer m_analyzer;
    // Keyed by kind and path; gates and pulses always reach their exact 0 and 1.
    SensorChangeFilter m_eventGate { SensorChangeFilter::Extremes::alwaysPass };
    QTimer m_displayTimer;
    QTimer m_retryTimer;
    std::vector<float> m_window;

    // Read by the capture thread.
    std::atomic<int> m_selectedChannel = 1;
    std::atomic<bool> m_enableNeuralAudio = true;
    std::atomic<BeatDetectionAlgorithm> m_beatAlgorithm
        = BeatDetectionAlgorithm::rudazOdadudevMultiRes;

    // The classifier's results arrive on its thread.
    mutable std::mutex m_neuralLock;
    NeuralAudioClasses m_latestNeural;

    AudioAnalysisSettings m_settings;
    bool m_emitSpectrumEvents = false;
    bool m_emitBeatEvents = false;
    int m_targetMaxHz = 120;
    std::optional<AudioInputList> m_inputs;
    quint32 m_selectedDeviceID = 0;
    QString m_selectedDeviceName;
    bool m_started = false;
    bool m_opening = false;
    bool m_listing = false;
    bool m_running = false;
    // An open was asked since the last close: the next stop closes the input.
    bool m_captureMayBeOpen = false;
    // Tells the answer of the latest open from those of earlier ones.
    quint64 m_openAttempt = 0;
    int m_failedAttempts = 0;
    int m_availableChannelCount = 2;
    std::optional<LocalizedError> m_captureError;
    AudioSpectrumLevels m_currentLevels;
};
