#include "AudioEngineHarness.h"
#include "AudioTestSignals.h"
#include "EventLoopWait.h"
#include "model/SourceKind.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace AudioTestSignals;

namespace {

const LocalizedError unplugged { "débranché", "unplugged" };

} // namespace

TEST(AudioInputEngine, StartsStopsAndKeepsTheTempoAcrossAStop)
{
    AudioEngineHarness harness({ 48000, 3 });
    int frames = 0;
    harness.engine.onLevelsChanged = [&](const AudioSpectrumLevels &) { ++frames; };
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.availableChannelCount(), 2);
    harness.engine.start();
    ASSERT_TRUE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.availableChannelCount(), 3);
    EXPECT_EQ(harness.feeder->startedDevice().name, "Feeder");

    // Fewer than 512 samples since the start: the tick does nothing.
    harness.play(sine(440, 1.0 / 120));
    EXPECT_EQ(frames, 0);
    harness.play(clickTrack(120, 0.5));
    harness.play(clickTrack(140, 3));
    EXPECT_GT(frames, 300);
    const AudioSpectrumLevels before = harness.engine.currentLevels();
    ASSERT_NE(before.bpm, 120);
    ASSERT_GT(before.level, 0);

    harness.engine.stop();
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_FALSE(harness.feeder->isStarted());
    AudioSpectrumLevels expected;
    expected.bpm = before.bpm;
    expected.beatCount = before.beatCount;
    EXPECT_EQ(harness.engine.currentLevels(), expected);
    // A stopped engine analyses nothing; the tracker's tempo survives into the next start.
    harness.engine.analyseNextWindow();
    EXPECT_EQ(harness.engine.currentLevels(), expected);
    harness.engine.start();
    harness.play(silence(0.2));
    EXPECT_EQ(harness.engine.currentLevels().bpm, before.bpm);
}

TEST(AudioInputEngine, ChoosesTheChannelOrTheMeanOfAll)
{
    const auto tone = sine(440, 0.5, 0.05);
    const auto quiet = silence(0.5);
    const auto levelOn = [&](int channel) {
        AudioEngineHarness harness({ 48000, 2 });
        harness.engine.setSelectedChannel(channel);
        harness.engine.start();
        harness.play({ tone, quiet });
        return harness.engine.currentLevels().level;
    };
    const double left = levelOn(1);
    EXPECT_GT(left, 0.1);
    EXPECT_EQ(levelOn(2), 0);
    // Beyond the channel count: the last channel.
    EXPECT_EQ(levelOn(5), 0);
    // 0 (or less) is the mean of both: the tone at half its amplitude.
    const double mean = levelOn(0);
    EXPECT_GT(mean, 0.05);
    EXPECT_LT(mean, left - 0.05);
    EXPECT_EQ(levelOn(-1), mean);
}

TEST(AudioInputEngine, ADeviceThatFailsToStartLeavesTheEngineStoppedWithItsReason)
{
    AudioEngineHarness harness;
    QList<LocalizedError> failures;
    harness.engine.onCaptureFailed = [&](const LocalizedError &error) { failures.append(error); };
    harness.feeder->failNextStart(unplugged);
    harness.engine.start();
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.captureError(), unplugged);
    EXPECT_EQ(failures, QList<LocalizedError> { unplugged });
    // A later start tries again, and a good start clears the reason.
    harness.engine.start();
    EXPECT_TRUE(harness.engine.isRunning());
    EXPECT_FALSE(harness.engine.captureError());
}

TEST(AudioInputEngine, AVanishingDeviceStopsTheEngineAtTheNextTick)
{
    AudioEngineHarness harness;
    QList<LocalizedError> failures;
    harness.engine.onCaptureFailed = [&](const LocalizedError &error) { failures.append(error); };
    harness.engine.start();
    harness.play(sine(440, 0.3));
    harness.feeder->vanish(unplugged);
    EXPECT_FALSE(harness.feeder->feedMono(sine(440, 0.01)));
    harness.engine.analyseNextWindow();
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.captureError(), unplugged);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(harness.engine.currentLevels().level, 0);
    harness.engine.start();
    EXPECT_TRUE(harness.engine.isRunning());
}

TEST(AudioInputEngine, FindsTheChosenDeviceByNameAfterTheNumbersShift)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices(
        { AudioInputDevices::descriptor(1, "system"), AudioInputDevices::descriptor(2, "metro") });
    harness.engine.setSelectedDeviceID(2);
    // "system" left; "metro" is now number 1.
    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "metro") });
    harness.engine.start();
    ASSERT_TRUE(harness.engine.isRunning());
    EXPECT_EQ(harness.feeder->startedDevice(), AudioInputDevices::descriptor(1, "metro"));
    EXPECT_EQ(harness.engine.selectedDeviceID(), 1u);
    harness.engine.stop();

    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "system") });
    harness.engine.start();
    EXPECT_FALSE(harness.engine.isRunning());
    ASSERT_TRUE(harness.engine.captureError());
    EXPECT_EQ(harness.engine.captureError()->english, "Audio input not found: metro");
    EXPECT_EQ(harness.engine.captureError()->french, "Entrée audio introuvable : metro");
}

TEST(AudioInputEngine, ANumberNamesTheDeviceThatWasListedUnderIt)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices(
        { AudioInputDevices::descriptor(1, "system"), AudioInputDevices::descriptor(2, "metro") });
    ASSERT_EQ(harness.engine.availableInputDevices().size(), 2);
    // A client joins between the listing and the choice, and the numbers shift.
    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "late"),
        AudioInputDevices::descriptor(2, "system"), AudioInputDevices::descriptor(3, "metro") });
    harness.engine.setSelectedDeviceID(2);
    harness.engine.start();
    EXPECT_EQ(harness.feeder->startedDevice(), AudioInputDevices::descriptor(3, "metro"));
    // A number never listed is looked up on the platform.
    harness.engine.selectDevice(7);
    EXPECT_FALSE(harness.engine.isRunning());
    harness.feeder->setDevices({ AudioInputDevices::descriptor(7, "seventh") });
    harness.engine.selectDevice(0);
    harness.engine.selectDevice(7);
    harness.engine.start();
    EXPECT_EQ(harness.feeder->startedDevice().name, "seventh");
}

TEST(AudioInputEngine, SelectingAnotherDeviceRestartsARunningEngine)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices(
        { AudioInputDevices::descriptor(1, "system"), AudioInputDevices::descriptor(2, "metro") },
        2);
    EXPECT_EQ(harness.engine.availableInputDevices().first().name, "metro");
    EXPECT_EQ(harness.engine.defaultInputDeviceID(), 2u);
    harness.engine.selectDevice(0);
    harness.engine.start();
    // 0 asks the capture for the system default.
    EXPECT_EQ(harness.feeder->startedDevice().audioDeviceID, 0u);
    harness.engine.selectDevice(1);
    EXPECT_TRUE(harness.engine.isRunning());
    EXPECT_EQ(harness.feeder->startedDevice().name, "system");
    harness.engine.stop();
    harness.engine.selectDevice(2);
    EXPECT_FALSE(harness.engine.isRunning());
}

TEST(AudioInputEngine, NoDeviceAtAllListsTheFallbackEntry)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices({});
    const auto devices = harness.engine.availableInputDevices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first(), AudioInputDevices::fallbackDevice());
}

TEST(AudioInputEngine, SpectrumEventsAreDeduplicatedAndRoundedToThousandths)
{
    AudioEngineHarness harness;
    QList<SensorIncomingEvent> events;
    harness.engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    harness.engine.start();
    harness.play(sine(440, 0.3));
    EXPECT_TRUE(events.isEmpty());

    harness.engine.setEmitSpectrumEvents(true);
    harness.engine.setEnableNeuralAudio(false);
    harness.play(sine(440, 0.5, 0.2));
    harness.play(sine(440, 0.5, 0.6));
    harness.play(silence(1));
    QHash<QString, double> last;
    QSet<QString> paths;
    for (const SensorIncomingEvent &event : events) {
        EXPECT_EQ(event.kind, SourceKind::audio);
        EXPECT_EQ(event.deviceID, "Spectre Audio");
        EXPECT_EQ(event.deviceName, "Spectre Audio");
        EXPECT_NEAR(event.value * 1000, std::round(event.value * 1000), 1e-6) << event.value;
        const bool extreme = event.value == 0 || event.value == 1;
        if (event.path == "/audio/level" && last.contains(event.path) && !extreme) {
            EXPECT_GE(std::abs(event.value - last[event.path]), 0.002 - 0.0011);
        }
        last[event.path] = event.value;
        paths.insert(event.path);
    }
    EXPECT_EQ(paths,
        (QSet<QString> { "/audio/level", "/audio/low", "/audio/mid", "/audio/high", "/audio/peak",
            "/audio/pitch", "/audio/flux", "/audio/chroma", "/audio/tonality", "/audio/swell",
            "/audio/melodic_pitch", "/audio/sub_bass", "/audio/beat", "/audio/bpm" }));
    // Silence ends on exact zeros, which always pass.
    EXPECT_EQ(last["/audio/level"], 0);
    const auto levelEvents = std::count_if(events.begin(), events.end(),
        [](const auto &event) { return event.path == "/audio/level"; });
    EXPECT_LT(levelEvents, 120 + 120 + 120);

    events.clear();
    harness.engine.setEnableNeuralAudio(true);
    harness.play(sine(440, 0.2));
    const auto neural = std::find_if(events.begin(), events.end(),
        [](const auto &event) { return event.path == "/audio/neural/voice"; });
    ASSERT_NE(neural, events.end());
    EXPECT_EQ(neural->deviceName, "Neural Engine");
}

TEST(AudioInputEngine, BeatEventsComeFromTheBeatDetector)
{
    AudioEngineHarness harness;
    QList<SensorIncomingEvent> events;
    harness.engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    harness.engine.setEmitBeatEvents(true);
    harness.engine.start();
    harness.play(clickTrack(120, 4));
    int pulses = 0;
    int downbeats = 0;
    QSet<QString> paths;
    for (const SensorIncomingEvent &event : events) {
        EXPECT_EQ(event.kind, SourceKind::beatDetector);
        EXPECT_EQ(event.deviceName, "Beat Detector");
        paths.insert(event.path);
        pulses += event.path == "/beat/pulse" && event.value == 1;
        downbeats += event.path == "/beat/downbeat" && event.value == 1;
    }
    EXPECT_NEAR(pulses, 8, 1);
    EXPECT_GE(downbeats, 1);
    EXPECT_LT(downbeats, pulses);
    EXPECT_TRUE(paths.contains("/beat/bpm"));
    EXPECT_TRUE(paths.contains("/beat/subdivision"));
    EXPECT_TRUE(paths.contains("/beat/phrase"));
    EXPECT_TRUE(paths.contains("/beat/density"));
    EXPECT_TRUE(paths.contains("/beat/confidence"));
}

TEST(AudioInputEngine, TheTimerAnalysesWhatTheCaptureThreadDelivers)
{
    auto feeder = std::make_unique<FeederAudioCapture>();
    auto *capture = feeder.get();
    AudioInputEngine engine(std::move(feeder), std::make_unique<QuietClassifier>(), {});
    engine.setSelectedDeviceID(1);
    engine.setTargetMaxHz(60);
    std::atomic<int> frames = 0;
    engine.onLevelsChanged = [&](const AudioSpectrumLevels &) { ++frames; };
    engine.start();
    std::atomic<bool> playing = true;
    std::thread soundCard([&] {
        const auto tone = sine(440, 0.02);
        while (playing) {
            capture->feedMono(tone);
            QThread::msleep(20);
        }
    });
    const bool heard = waitUntil([&] { return engine.currentLevels().level > 0.3; });
    engine.setTargetMaxHz(240);
    const int before = frames;
    const bool stillRunning = waitUntil([&] { return frames > before + 10; });
    engine.stop();
    playing = false;
    soundCard.join();
    EXPECT_TRUE(heard);
    EXPECT_TRUE(stillRunning);
}
