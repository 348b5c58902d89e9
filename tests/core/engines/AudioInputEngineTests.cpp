/*
 * Checks the engine's life around the analysis: opening, stopping, losing and regaining an input,
 * choosing a device or channel, and sending events. Opening and listing happen on a worker's
 * thread, so tests wait for the answer before they look at the state, while a lost input is
 * noticed by the next analysis tick. Most tests tick by hand through the harness; the one with a
 * hanging capture and the one with a sound thread build their own engine.
 */
#include "AudioEngineHarness.h"
#include "AudioTestSignals.h"
#include "EventLoopWait.h"
#include "model/SourceKind.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

using namespace AudioTestSignals;

namespace {

// The French text comes first, the English second.
const LocalizedError unplugged { "débranché", "unplugged" };

} // namespace

TEST(AudioInputEngine, StartsStopsAndKeepsTheTempoAcrossAStop)
{
    AudioEngineHarness harness({ 48000, 3 });
    int frames = 0;
    harness.engine.onLevelsChanged = [&](const AudioSpectrumLevels &) { ++frames; };
    EXPECT_FALSE(harness.engine.isRunning());
    // Before an input is open the engine reports 2 channels; the 3 of this capture show only after
    // the start.
    EXPECT_EQ(harness.engine.availableChannelCount(), 2);
    harness.start();
    ASSERT_TRUE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.availableChannelCount(), 3);
    EXPECT_EQ(harness.feeder->startedDevice().name, "Feeder");

    // Fewer than 512 samples since the start: the tick does nothing.
    harness.play(sine(440, 1.0 / 120));
    EXPECT_EQ(frames, 0);
    harness.play(clickTrack(120, 0.5));
    // The second track pulls the tempo away from 120, so that the value kept across the stop is
    // one the tracker really found. The two tracks make 3.5 s, or about 420 ticks, well above the
    // 300 frames asked for.
    harness.play(clickTrack(140, 3));
    EXPECT_GT(frames, 300);
    const AudioSpectrumLevels before = harness.engine.currentLevels();
    ASSERT_NE(before.bpm, 120);
    ASSERT_GT(before.level, 0);

    harness.engine.stop();
    EXPECT_FALSE(harness.engine.isRunning());
    // The input itself is closed on the worker's thread.
    EXPECT_TRUE(waitUntil([&] { return !harness.feeder->isStarted(); }));
    // A stop puts the whole frame back to its defaults except the tempo and the beat count, hence
    // a default frame with just these two filled in.
    AudioSpectrumLevels expected;
    expected.bpm = before.bpm;
    expected.beatCount = before.beatCount;
    EXPECT_EQ(harness.engine.currentLevels(), expected);
    // A stopped engine analyses nothing; the tracker's tempo survives into the next start.
    harness.engine.analyseNextWindow();
    EXPECT_EQ(harness.engine.currentLevels(), expected);
    harness.start();
    // The 24 ticks of silence produce new frames without a single click, so the tempo read next
    // can only come from before the stop.
    harness.play(silence(0.2));
    EXPECT_EQ(harness.engine.currentLevels().bpm, before.bpm);
}

TEST(AudioInputEngine, ChoosesTheChannelOrTheMeanOfAll)
{
    const auto tone = sine(440, 0.5, 0.05);
    const auto quiet = silence(0.5);
    // Channels count from 1: the tone is on channel 1 and channel 2 is silent. Each call uses a
    // new engine, so no level is left over from the channel tried before.
    const auto levelOn = [&](int channel) {
        AudioEngineHarness harness({ 48000, 2 });
        harness.engine.setSelectedChannel(channel);
        harness.start();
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
    // Only the next start fails, which is why the second one below succeeds without any reset.
    harness.feeder->failNextStart(unplugged);
    harness.start();
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.captureError(), unplugged);
    EXPECT_EQ(failures, QList<LocalizedError> { unplugged });
    // A later start tries again, and a good start clears the reason.
    harness.start();
    EXPECT_TRUE(harness.engine.isRunning());
    EXPECT_FALSE(harness.engine.captureError());
}

TEST(AudioInputEngine, AVanishingDeviceStopsTheEngineAtTheNextTick)
{
    AudioEngineHarness harness;
    QList<LocalizedError> failures;
    harness.engine.onCaptureFailed = [&](const LocalizedError &error) { failures.append(error); };
    harness.start();
    harness.play(sine(440, 0.3));
    harness.feeder->vanish(unplugged);
    // The feeder refuses samples as soon as the device is gone, but the engine learns of it only
    // in the tick that follows.
    EXPECT_FALSE(harness.feeder->feedMono(sine(440, 0.01)));
    harness.engine.analyseNextWindow();
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_EQ(harness.engine.captureError(), unplugged);
    // One loss is reported once, although the reason stays readable in captureError() until a good
    // start.
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(harness.engine.currentLevels().level, 0);
    harness.start();
    EXPECT_TRUE(harness.engine.isRunning());
}

TEST(AudioInputEngine, AnInputThatWentAwayIsOpenedAgainWhenItIsBack)
{
    AudioEngineHarness harness;
    QList<LocalizedError> failures;
    QList<AudioInputDeviceDescriptor> starts;
    harness.engine.onCaptureFailed = [&](const LocalizedError &error) { failures.append(error); };
    harness.engine.onCaptureStarted
        = [&](const AudioInputDeviceDescriptor &device) { starts.append(device); };
    harness.start();
    ASSERT_EQ(starts.size(), 1);

    // The audio server goes away with every input it had.
    harness.feeder->setDevices({});
    harness.feeder->vanish(unplugged);
    harness.engine.analyseNextWindow();
    EXPECT_FALSE(harness.engine.isRunning());
    // isStarted() says that the engine is meant to run, isRunning() that it has an open input. The
    // two differ while it waits for a lost input.
    EXPECT_TRUE(harness.engine.isStarted());
    // Attempts that fail for a new reason say it; the same reason again says nothing.
    harness.start();
    harness.start();
    const LocalizedError noInput { "Aucune entrée audio", "No audio input" };
    // Three failures happened, the loss and two attempts, but the second attempt repeats "No audio
    // input" and adds no entry.
    EXPECT_EQ(failures, (QList<LocalizedError> { unplugged, noInput }));
    EXPECT_EQ(harness.engine.captureError(), noInput);

    // Back: the engine's own next attempt opens it, and it is heard again.
    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "Feeder") });
    // There is no start() here: the wait only gives the engine time to make its own attempt.
    ASSERT_TRUE(waitUntil([&] { return harness.engine.isRunning(); }));
    EXPECT_EQ(starts.size(), 2);
    EXPECT_FALSE(harness.engine.captureError());
    harness.play(sine(440, 0.3));
    EXPECT_GT(harness.engine.currentLevels().level, 0.3);

    // A stopped engine tries nothing more.
    harness.feeder->vanish(unplugged);
    harness.engine.analyseNextWindow();
    harness.engine.stop();
    QElapsedTimer waited;
    waited.start();
    // Used as a plain delay: the condition is just the elapsed time, 1.5 s for a leftover attempt
    // to show itself.
    waitUntil([&] { return waited.elapsed() > 1500; });
    EXPECT_FALSE(harness.engine.isRunning());
    EXPECT_EQ(starts.size(), 2);
}

namespace {
// Holds the calls that reach it until released, as a stopped JACK server holds every call of its
// clients.
class Gate {
public:
    // Reports the arrival before it blocks, so the test can tell a held call from one not made
    // yet. The wait gives up the lock, which lets setOpen() in, and an open gate lets the call
    // through at once.
    void pass()
    {
        std::unique_lock guard(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_open; });
    }
    // Gives up after 10 s and returns false, so a call that never comes fails the test instead of
    // hanging it.
    bool waitUntilEntered()
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [this] { return m_entered; });
    }
    void setOpen(bool open)
    {
        std::lock_guard guard(m_lock);
        m_open = open;
        // Forgets earlier arrivals, so waitUntilEntered() then answers for a call made after this
        // change. The gate therefore has to be closed before the call it should catch.
        m_entered = false;
        m_changed.notify_all();
    }

private:
    // Guards both flags; each change is followed by a notify while it is held.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

// Holds up only the listing of devices and passes everything else straight to an inner feeder. As
// opening an input lists the devices first, a closed gate hangs a start as well as a refresh.
class HangingCapture final : public AudioCapture {
public:
    HangingCapture(std::shared_ptr<Gate> gate, std::shared_ptr<std::atomic<bool>> destroyed)
        : m_gate(std::move(gate))
        , m_destroyed(std::move(destroyed))
    {
    }
    // The flag is shared with the test, so it can still be read once this object is gone.
    ~HangingCapture() override { *m_destroyed = true; }

    AudioInputList inputDevices() override
    {
        m_gate->pass();
        return feeder.inputDevices();
    }
    Result<AudioCaptureFormat> start(
        const AudioInputDeviceDescriptor &device, int frames, BufferHandler handler) override
    {
        return feeder.start(device, frames, std::move(handler));
    }
    void stop() override { feeder.stop(); }
    std::optional<LocalizedError> failure() override { return feeder.failure(); }

    FeederAudioCapture feeder;

private:
    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<std::atomic<bool>> m_destroyed;
};
} // namespace

TEST(AudioInputEngine, APlatformThatHangsHoldsUpNeitherStartStopNorDestruction)
{
    const auto gate = std::make_shared<Gate>();
    const auto destroyed = std::make_shared<std::atomic<bool>>(false);
    auto owned = std::make_unique<HangingCapture>(gate, destroyed);
    // Valid only as long as the engine keeps the capture, so it is not used after the engine is
    // reset.
    FeederAudioCapture &feeder = owned->feeder;
    auto engine = std::make_unique<AudioInputEngine>(
        std::move(owned), std::make_unique<QuietClassifier>(), AudioInputEngine::Clock {});
    engine->setSelectedDeviceID(1);

    engine->start();
    ASSERT_TRUE(gate->waitUntilEntered());
    // start() has already returned although the worker is still held in the gate: the open is
    // pending, neither done nor failed.
    EXPECT_TRUE(engine->isOpening());
    // Both calls are made while the first open still hangs, so they must return without waiting
    // for it.
    engine->stop();
    engine->start();
    gate->setOpen(true);
    // The first open ends after the stop: it is closed again, and only the second one runs.
    ASSERT_TRUE(waitUntil([&] { return engine->isRunning(); }));
    EXPECT_TRUE(feeder.feedMono(sine(440, 0.1)));

    // Hung again, the engine goes: the capture is closed and destroyed once the call ends.
    gate->setOpen(false);
    engine->refreshInputDevices();
    ASSERT_TRUE(gate->waitUntilEntered());
    engine.reset();
    // The engine is gone but the worker is still inside the capture, which therefore has to
    // outlive it until the call returns.
    EXPECT_FALSE(*destroyed);
    gate->setOpen(true);
    // The destruction comes later and on another thread, hence an atomic flag and a wait.
    EXPECT_TRUE(waitUntil([&] { return destroyed->load(); }));
}

TEST(AudioInputEngine, FindsTheChosenDeviceByNameAfterTheNumbersShift)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices(
        { AudioInputDevices::descriptor(1, "system"), AudioInputDevices::descriptor(2, "metro") });
    // The listing teaches the engine that number 2 is "metro"; the choice below is kept under that
    // name.
    harness.listInputs();
    harness.engine.setSelectedDeviceID(2);
    // "system" left; "metro" is now number 1.
    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "metro") });
    harness.start();
    ASSERT_TRUE(harness.engine.isRunning());
    EXPECT_EQ(harness.feeder->startedDevice(), AudioInputDevices::descriptor(1, "metro"));
    // The stored number follows the name, from 2 to 1.
    EXPECT_EQ(harness.engine.selectedDeviceID(), 1u);
    harness.engine.stop();

    // Number 1, the one now selected, exists but is called "system". The start has to fail with
    // the missing name rather than open a different input.
    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "system") });
    harness.start();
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
    ASSERT_EQ(harness.listInputs().size(), 2);
    // A client joins between the listing and the choice, and the numbers shift.
    harness.feeder->setDevices({ AudioInputDevices::descriptor(1, "late"),
        AudioInputDevices::descriptor(2, "system"), AudioInputDevices::descriptor(3, "metro") });
    // On the platform 2 is now "system", but the last list the engine gave had "metro" there, so
    // that one is opened under its new number 3.
    harness.engine.setSelectedDeviceID(2);
    harness.start();
    EXPECT_EQ(harness.feeder->startedDevice(), AudioInputDevices::descriptor(3, "metro"));
    // A number never listed is looked up on the platform.
    harness.selectDevice(7);
    // The engine was running, so the choice reopened it at once, and with no number 7 on the
    // platform that open failed.
    EXPECT_FALSE(harness.engine.isRunning());
    harness.feeder->setDevices({ AudioInputDevices::descriptor(7, "seventh") });
    // Passing through 0 makes 7 a change of device again, now that the platform has it.
    harness.selectDevice(0);
    harness.selectDevice(7);
    harness.start();
    EXPECT_EQ(harness.feeder->startedDevice().name, "seventh");
}

TEST(AudioInputEngine, SelectingAnotherDeviceRestartsARunningEngine)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices(
        { AudioInputDevices::descriptor(1, "system"), AudioInputDevices::descriptor(2, "metro") },
        2);
    // The second argument makes number 2 the default, and the default leads the list.
    EXPECT_EQ(harness.listInputs().first().name, "metro");
    EXPECT_EQ(harness.engine.defaultInputDeviceID(), 2u);
    harness.selectDevice(0);
    harness.start();
    // 0 asks the capture for the system default.
    EXPECT_EQ(harness.feeder->startedDevice().audioDeviceID, 0u);
    harness.selectDevice(1);
    EXPECT_TRUE(harness.engine.isRunning());
    EXPECT_EQ(harness.feeder->startedDevice().name, "system");
    harness.engine.stop();
    // Choosing a device restarts only an engine that runs; a stopped one stays stopped.
    harness.selectDevice(2);
    EXPECT_FALSE(harness.engine.isRunning());
}

TEST(AudioInputEngine, NoDeviceAtAllListsTheFallbackEntry)
{
    AudioEngineHarness harness;
    harness.feeder->setDevices({});
    const auto devices = harness.listInputs();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first(), AudioInputDevices::fallbackDevice());
}

TEST(AudioInputEngine, SpectrumEventsAreDeduplicatedAndRoundedToThousandths)
{
    AudioEngineHarness harness;
    QList<SensorIncomingEvent> events;
    harness.engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    harness.start();
    harness.play(sine(440, 0.3));
    // Nothing is sent until spectrum events are switched on, even though frames are being
    // analysed.
    EXPECT_TRUE(events.isEmpty());

    harness.engine.setEmitSpectrumEvents(true);
    harness.engine.setEnableNeuralAudio(false);
    // Quiet, loud, then silent: the level has to move up and down for the spacing between events
    // to be checked.
    harness.play(sine(440, 0.5, 0.2));
    harness.play(sine(440, 0.5, 0.6));
    harness.play(silence(1));
    QHash<QString, double> last;
    QSet<QString> paths;
    for (const SensorIncomingEvent &event : events) {
        EXPECT_EQ(event.kind, SourceKind::audio);
        EXPECT_EQ(event.deviceID, "Spectre Audio");
        EXPECT_EQ(event.deviceName, "Spectre Audio");
        // A rounded value times 1000 is a whole number, such as 0.123 giving 123; the 1e-6 covers
        // floating-point error.
        EXPECT_NEAR(event.value * 1000, std::round(event.value * 1000), 1e-6) << event.value;
        const bool extreme = event.value == 0 || event.value == 1;
        if (event.path == "/audio/level" && last.contains(event.path) && !extreme) {
            // 0.002 less a slack of 0.0011 for rounding is 0.0009: two events 0.001 apart pass,
            // while a repeated value fails. 0 and 1 are exempt because they may be sent however
            // small the step.
            EXPECT_GE(std::abs(event.value - last[event.path]), 0.002 - 0.0011);
        }
        last[event.path] = event.value;
        paths.insert(event.path);
    }
    // The whole set is compared, so an extra path fails too; the neural ones are absent because
    // they were switched off above.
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
    // The harness's classifier returns an empty list, yet the voice path is still sent.
    const auto neural = std::find_if(events.begin(), events.end(),
        [](const auto &event) { return event.path == "/audio/neural/voice"; });
    // Has to stop the test here, as the next line reads through the iterator.
    ASSERT_NE(neural, events.end());
    EXPECT_EQ(neural->deviceName, "Classifier") << "the classifier is our own, no platform engine";
}

TEST(AudioInputEngine, BeatEventsComeFromTheBeatDetector)
{
    AudioEngineHarness harness;
    QList<SensorIncomingEvent> events;
    harness.engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    harness.engine.setEmitBeatEvents(true);
    harness.start();
    harness.play(clickTrack(120, 4));
    int pulses = 0;
    int downbeats = 0;
    QSet<QString> paths;
    for (const SensorIncomingEvent &event : events) {
        EXPECT_EQ(event.kind, SourceKind::beatDetector);
        EXPECT_EQ(event.deviceName, "Beat Detector");
        paths.insert(event.path);
        // Adds 1 only for an event whose value is 1, so other values on the same path are not
        // counted as beats.
        pulses += event.path == "/beat/pulse" && event.value == 1;
        downbeats += event.path == "/beat/downbeat" && event.value == 1;
    }
    // 120 beats a minute for 4 s make 8 beats, with one allowed either way.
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
    // The engine owns the feeder from here on, so the raw pointer in the sound thread is good only
    // while the engine lives. The thread is joined before the end of the test for that reason.
    AudioInputEngine engine(std::move(feeder), std::make_unique<QuietClassifier>(), {});
    engine.setSelectedDeviceID(1);
    engine.setTargetMaxHz(60);
    std::atomic<int> frames = 0;
    engine.onLevelsChanged = [&](const AudioSpectrumLevels &) { ++frames; };
    engine.start();
    std::atomic<bool> playing = true;
    // Delivers 20 ms of tone about every 20 ms, roughly as fast as it would sound, while the
    // engine's own timer does the ticking.
    std::thread soundCard([&] {
        const auto tone = sine(440, 0.02);
        while (playing) {
            capture->feedMono(tone);
            QThread::msleep(20);
        }
    });
    // The outcome is kept and checked only after the join: an ASSERT that returned here would
    // destroy a thread still joinable, which ends the whole program.
    const bool heard = waitUntil([&] { return engine.currentLevels().level > 0.3; });
    engine.setTargetMaxHz(240);
    // Counted from after the rate change, so the ten further frames show that the timer goes on at
    // the new rate.
    const int before = frames;
    const bool stillRunning = waitUntil([&] { return frames > before + 10; });
    engine.stop();
    playing = false;
    soundCard.join();
    EXPECT_TRUE(heard);
    EXPECT_TRUE(stillRunning);
}
