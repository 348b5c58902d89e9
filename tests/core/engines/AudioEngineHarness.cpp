/*
 * Drives an engine with hand-fed sound and a hand-moved clock, so that no test has to wait for
 * real time to pass. Calls that open or list inputs wait for the engine's answer, and sound is
 * played after that. play() keeps feeding and ticking in step, while playLive() lets them drift
 * apart as its simulated timer runs late.
 */
#include "AudioEngineHarness.h"

#include <algorithm>
#include <cmath>
#include <random>

// The raw pointer is taken before the feeder moves into the engine, which relies on the members'
// declaration order. The clock lambda holds `this`, so a harness has to stay where it was built.
AudioEngineHarness::AudioEngineHarness(
    AudioCaptureFormat captureFormat, std::unique_ptr<SoundClassifier> classifier)
    : format(captureFormat)
    , ownedFeeder(std::make_unique<FeederAudioCapture>(captureFormat))
    , feeder(ownedFeeder.get())
    , engine(std::move(ownedFeeder),
          classifier ? std::move(classifier) : std::make_unique<QuietClassifier>(),
          [this] { return clock; })
{
    engine.setSelectedDeviceID(1);
    // listInputs() waits on this counter, so it depends on this callback staying in place.
    engine.onInputDevicesChanged = [this](const auto &) { ++listings; };
}

// Returns after a failed open as well as a good one; isRunning() tells which.
void AudioEngineHarness::settle()
{
    waitUntil([this] { return !engine.isOpening(); });
}

void AudioEngineHarness::start()
{
    engine.start();
    settle();
}

void AudioEngineHarness::selectDevice(quint32 audioDeviceID)
{
    engine.selectDevice(audioDeviceID);
    settle();
}

QList<AudioInputDeviceDescriptor> AudioEngineHarness::listInputs()
{
    const int before = listings;
    engine.refreshInputDevices();
    waitUntil([&] { return listings > before; });
    return engine.availableInputDevices();
}

void AudioEngineHarness::play(const std::vector<std::vector<float>> &channels, int hz,
    const std::function<void(const AudioSpectrumLevels &)> &afterTick)
{
    const auto step = size_t(std::lround(format.sampleRate / hz));
    const size_t length = channels.front().size();
    const int channelCount = std::max(format.channelCount, 1);
    std::vector<float> planar;
    // Whole steps only: 400 samples each at 48000 Hz and 120 ticks, and a shorter rest at the end
    // is not played.
    for (size_t first = 0; first + step <= length; first += step) {
        planar.clear();
        for (int channel = 0; channel < channelCount; ++channel) {
            const auto &source = channels[std::min(size_t(channel), channels.size() - 1)];
            planar.insert(planar.end(), source.begin() + ptrdiff_t(first),
                source.begin() + ptrdiff_t(first + step));
        }
        feeder->feed(planar);
        clock += 1.0 / hz;
        engine.analyseNextWindow();
        if (afterTick)
            afterTick(engine.currentLevels());
    }
}

void AudioEngineHarness::play(const std::vector<float> &mono, int hz,
    const std::function<void(const AudioSpectrumLevels &)> &afterTick)
{
    play(std::vector<std::vector<float>> { mono }, hz, afterTick);
}

void AudioEngineHarness::playLive(const std::vector<float> &mono, unsigned seed,
    const std::function<void(double, const AudioSpectrumLevels &)> &afterTick)
{
    constexpr size_t bufferFrames = 256;
    constexpr double timerPeriod = 0.008;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lateness(0, 0.001);
    const double start = clock;
    const double rate = format.sampleRate;
    double scheduled = timerPeriod;
    double firing = scheduled;
    size_t captured = 0;
    while (captured + bufferFrames <= mono.size()) {
        // A buffer arrives once its last frame has sounded: at 48000 Hz the first comes at 5.33
        // ms, before the first firing at 8 ms.
        if (firing < double(captured + bufferFrames) / rate) {
            clock = start + firing;
            engine.analyseNextWindow();
            if (afterTick)
                afterTick(double(captured) / rate, engine.currentLevels());
            // A firing due at 16 ms that comes at 27 moves the schedule past 24 to 32, so the one
            // due at 24 is dropped.
            while (scheduled <= firing)
                scheduled += timerPeriod;
            const bool veryLate = random() % 10 == 0;
            firing = scheduled + lateness(random) * (veryLate ? 12 : 1);
            continue;
        }
        feeder->feedMono(std::span(mono).subspan(captured, bufferFrames));
        captured += bufferFrames;
    }
}
