#pragma once

#include "EventLoopWait.h"
#include "engines/AudioInputEngine.h"
#include "engines/FeederAudioCapture.h"

#include <functional>
#include <memory>
#include <vector>

// A classifier that never recognises anything.
class QuietClassifier final : public SoundClassifier {
public:
    QList<SoundClassification> classify(std::span<const float>, double) override { return {}; }
};

// An engine fed through the test feeder on a clock the test advances: sound is played in steps
// of 1/hz seconds, each step feeding its samples, moving the clock and running one analysis tick,
// exactly as the capture thread and the timer do in real time.
struct AudioEngineHarness {
    explicit AudioEngineHarness(AudioCaptureFormat format = { 48000, 1 },
        std::unique_ptr<SoundClassifier> classifier = nullptr);

    // The engine opens its input on its worker's thread: these wait for the answer.
    void start();
    void selectDevice(quint32 audioDeviceID);
    // Lists the inputs and waits for the new list (each test changes the list before listing).
    QList<AudioInputDeviceDescriptor> listInputs();

    // Each entry is one channel; a single entry goes to every channel.
    void play(const std::vector<std::vector<float>> &channels, int hz = 120,
        const std::function<void(const AudioSpectrumLevels &)> &afterTick = {});
    void play(const std::vector<float> &mono, int hz = 120,
        const std::function<void(const AudioSpectrumLevels &)> &afterTick = {});
    // As a live input plays: the capture delivers buffers of 256 frames on the sound's own clock,
    // and the analysis timer (8 ms, as Qt gives for 120 Hz) fires a little late, now and then up
    // to 12 ms late, dropping the firings it missed. `seed` picks the lateness. `afterTick` gets
    // the seconds of sound captured so far with each frame.
    void playLive(const std::vector<float> &mono, unsigned seed,
        const std::function<void(double, const AudioSpectrumLevels &)> &afterTick = {});

    double clock = 100;
    AudioCaptureFormat format;
    std::unique_ptr<FeederAudioCapture> ownedFeeder;
    FeederAudioCapture *feeder;
    AudioInputEngine engine;
    int listings = 0;

private:
    void settle();
};
