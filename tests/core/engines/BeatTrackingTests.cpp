#include "AudioEngineHarness.h"
#include "AudioTestSignals.h"
#include "RecordedSounds.h"
#include "model/SourceKind.h"

#include <gtest/gtest.h>

using namespace AudioTestSignals;

namespace {

std::vector<float> mixed(std::vector<float> a, const std::vector<float> &b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

struct PulseCount {
    int heard = 0;
    int predicted = 0;
};

PulseCount countPulses(AudioEngineHarness &harness, const std::vector<float> &sound)
{
    PulseCount count;
    double previous = harness.engine.currentLevels().beatPulse;
    harness.play(sound, 120, [&](const AudioSpectrumLevels &l) {
        if (l.beatPulse == 1)
            ++count.heard;
        if (l.beatPulse == 0.82 && previous != 0.82)
            ++count.predicted;
        previous = l.beatPulse;
    });
    return count;
}

// Within `tolerance` of the tempo, or of its double or half.
bool sameTempo(double heard, double bpm, double tolerance = 0.03)
{
    const std::array factors { 1.0, 2.0, 0.5 };
    return std::any_of(factors.begin(), factors.end(),
        [&](double factor) { return std::abs(heard - bpm * factor) <= tolerance * bpm * factor; });
}

} // namespace

class ClickTrackTempo : public testing::TestWithParam<BeatDetectionAlgorithm> { };

TEST_P(ClickTrackTempo, FindsOneHundredTwentyBeatsPerMinuteInTenSeconds)
{
    AudioEngineHarness harness;
    harness.engine.setBeatAlgorithm(GetParam());
    harness.start();
    const PulseCount pulses = countPulses(harness, clickTrack(120, 10));
    const AudioSpectrumLevels &l = harness.engine.currentLevels();
    EXPECT_GE(l.bpm, 117);
    EXPECT_LE(l.bpm, 123);
    EXPECT_NEAR(pulses.heard, 20, 2);
    EXPECT_GT(l.rhythmConfidence, 0.5);
    EXPECT_GT(l.noteDensity, 0.05);
    // The tempogram agrees: its strongest tempo lies near 120 (bank steps are 3 BPM).
    const auto strongest = std::max_element(l.tempogramCurve.begin(), l.tempogramCurve.end());
    const double tempogramTempo = 50 + double(strongest - l.tempogramCurve.begin()) * 140 / 47;
    EXPECT_NEAR(tempogramTempo, 120, 4);
    EXPECT_GE(l.beatCount, 1);
    EXPECT_LE(l.beatCount, 4);
}

INSTANTIATE_TEST_SUITE_P(PredictingAlgorithms, ClickTrackTempo,
    testing::Values(
        BeatDetectionAlgorithm::rudazOdadudevMultiRes, BeatDetectionAlgorithm::neuralEnginePLL),
    [](const auto &info) { return rawValue(info.param).toStdString(); });

TEST(BeatTracking, TempoHoldsWhateverTheTimerRateAndItsJitter)
{
    // Sample counts of successive ticks: a fast timer, and one firing late then early.
    const std::vector<std::pair<const char *, std::vector<int>>> timers {
        { "240 Hz", { 200 } },
        { "irregular 120 Hz", { 240, 560 } },
        { "30 Hz", { 1600 } },
    };
    for (const auto &[what, ticks] : timers) {
        AudioEngineHarness harness;
        harness.engine.setTargetMaxHz(240);
        harness.start();
        const auto clicks = clickTrack(120, 10);
        size_t tick = 0;
        for (size_t first = 0; first + 1600 <= clicks.size(); ++tick) {
            const auto count = size_t(ticks[tick % ticks.size()]);
            harness.feeder->feedMono(std::span(clicks).subspan(first, count));
            first += count;
            harness.clock += double(count) / sampleRate;
            harness.engine.analyseNextWindow();
        }
        EXPECT_NEAR(harness.engine.currentLevels().bpm, 120, 3) << what;
    }
}

TEST(BeatTracking, RecordedGroovesSettleOnTheirTempoWithinTenSeconds)
{
    if (RecordedSounds::drumGroove(120, 1).empty())
        GTEST_SKIP() << "the recorded drum hits are missing from tests/fixtures/audio";
    // Each run starts the groove elsewhere in the bar (and so elsewhere against the timer) and
    // lets the timer fire late differently.
    for (const double bpm : { 70.0, 93.0, 120.0, 140.0, 175.0 }) {
        for (unsigned run = 0; run < 10; ++run) {
            SCOPED_TRACE(testing::Message() << bpm << " BPM, run " << run);
            const double startBeat = run * 0.37;
            const double beat = 60 / bpm;
            AudioEngineHarness harness;
            harness.start();
            int unsettled = 0;
            int beatsBesideAHit = 0;
            harness.playLive(RecordedSounds::drumGroove(bpm, 10.5, startBeat), run,
                [&](double captured, const AudioSpectrumLevels &l) {
                    if (captured >= 10 && !sameTempo(l.bpm, bpm))
                        ++unsettled;
                    // Hits fall on eighth notes; a heard beat comes within 60 ms of one, never
                    // in the ring of a drum between them.
                    const double sinceHit = std::fmod(captured / beat + startBeat, 0.5) * beat;
                    if (l.beatPulse == 1 && sinceHit > 0.06)
                        ++beatsBesideAHit;
                });
            EXPECT_EQ(unsettled, 0) << "last tempo " << harness.engine.currentLevels().bpm;
            EXPECT_EQ(beatsBesideAHit, 0);
        }
    }
}

TEST(BeatTracking, OnlyThePredictingAlgorithmsContinueWhenTheClicksStop)
{
    // A steady hum keeps the gate open after the last click, with no onset in it.
    const auto hum = sine(90, 8, 0.05);
    const auto clicks = mixed(clickTrack(120, 4.1), hum);
    const std::vector<float> humAlone(hum.begin() + ptrdiff_t(clicks.size()), hum.end());
    for (const auto &[algorithm, predicts] :
        { std::pair { BeatDetectionAlgorithm::rudazOdadudevMultiRes, true },
            { BeatDetectionAlgorithm::neuralEnginePLL, true },
            { BeatDetectionAlgorithm::spectralFlux, false } }) {
        SCOPED_TRACE(rawValue(algorithm).toStdString());
        AudioEngineHarness harness;
        harness.engine.setBeatAlgorithm(algorithm);
        harness.start();
        const PulseCount heard = countPulses(harness, clicks);
        EXPECT_GE(heard.heard, 7);
        ASSERT_GE(harness.engine.currentLevels().rhythmConfidence, 0.52);
        const PulseCount after = countPulses(harness, humAlone);
        EXPECT_EQ(after.heard, 0);
        // Up to 2.4 beat periods after the last onset: two predicted beats at 120 BPM.
        EXPECT_EQ(after.predicted, predicts ? 2 : 0);
    }
}

TEST(BeatTracking, AGapLongerThanTheBeatStartsAPhrase)
{
    AudioEngineHarness harness;
    harness.start();
    double firstPhrasePulse = 0;
    // Clicks before 0.19 s fall in the refractory time of the tracker's clock starting at 0.
    harness.play(clickTrack(120, 0.8), 120, [&](const AudioSpectrumLevels &l) {
        firstPhrasePulse = std::max(firstPhrasePulse, l.phrasePulse);
    });
    // The first onset marks a phrase start without counting one.
    EXPECT_EQ(firstPhrasePulse, 1);
    EXPECT_EQ(harness.engine.currentLevels().phraseCount, 1);
    harness.play(clickTrack(120, 2.2));
    EXPECT_EQ(harness.engine.currentLevels().phraseCount, 1);
    harness.play(silence(1.5));
    harness.play(clickTrack(120, 1));
    EXPECT_EQ(harness.engine.currentLevels().phraseCount, 2);
}

TEST(BeatTracking, SilenceClosesTheGateAndConfidenceDecays)
{
    AudioEngineHarness harness;
    harness.start();
    harness.play(clickTrack(120, 4));
    const double confidence = harness.engine.currentLevels().rhythmConfidence;
    harness.play(silence(4));
    const AudioSpectrumLevels &l = harness.engine.currentLevels();
    EXPECT_FALSE(l.isBeatGateOpen);
    EXPECT_EQ(l.beatPulse, 0);
    EXPECT_LT(l.rhythmConfidence, confidence * 0.5);
    // The tempo is kept while nothing is heard.
    EXPECT_NEAR(l.bpm, 120, 3);
}

TEST(TapTempo, TapsHalfASecondApartKeepOneHundredTwenty)
{
    AudioEngineHarness harness;
    const double start = harness.engine.now();
    for (int tap = 0; tap < 8; ++tap) {
        const AudioSpectrumLevels l = harness.engine.tapTempo(start + tap * 0.5);
        EXPECT_DOUBLE_EQ(l.bpm, 120) << tap;
        EXPECT_EQ(l.beatPulse, 1);
        EXPECT_EQ(l.peak, 1);
        EXPECT_EQ(l.subdivisionPulse, 1);
        EXPECT_GE(l.rhythmConfidence, 0.15);
    }
    EXPECT_EQ(harness.engine.currentLevels().onsetHistory.back(), 1);
    EXPECT_GT(harness.engine.currentLevels().rhythmConfidence, 0.9);
}

TEST(TapTempo, IntervalsAreFoldedIntoTheCountingRangeOrIgnored)
{
    struct Case {
        double interval;
        double bpm;
    };
    // From 120: the second tap blends 0.55 of the tapped tempo with 0.45 of the previous one.
    const std::vector<Case> cases {
        { 0.4, 0.55 * 150 + 0.45 * 120 }, { 1.5, 0.55 * 80 + 0.45 * 120 }, // 40 BPM doubles to 80
        { 0.3, 0.55 * 100 + 0.45 * 120 }, // 200 BPM halves to 100
        { 0.1, 120 }, // below 0.18 s: ignored
        { 3.0, 120 }, // above 2.2 s: ignored
    };
    for (const Case &c : cases) {
        AudioEngineHarness harness;
        const AudioSpectrumLevels first = harness.engine.tapTempo(10);
        EXPECT_EQ(first.bpm, 120) << c.interval;
        EXPECT_GE(first.rhythmConfidence, 0.15);
        EXPECT_NEAR(harness.engine.tapTempo(10 + c.interval).bpm, c.bpm, 0.05) << c.interval;
    }
}

TEST(TapTempo, BeatsHeardAtTwoLevelsOfTheBarKeepOneOctave)
{
    // Beats heard on eighth notes and on quarter notes of the same groove give tempos an octave
    // apart, both inside the counting range (70 and 140, or 93 and 186 for the 182 edge): the
    // tempo must settle on one of them, never wander between. (Taps leave their tempos in the
    // tempogram, which pulls the tempo a little towards the first ones: hence 5 %.)
    struct Case {
        double bpm;
        std::vector<double> eighths; // successive gaps, in eighth notes
    };
    const std::vector<Case> cases {
        { 70, { 1, 2, 1, 2, 1, 1, 2, 2, 1, 2, 1, 2, 2, 1 } },
        { 93, { 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 2, 1, 2 } },
        { 175, { 2, 4, 2, 2, 4, 2, 4, 2, 2, 4, 2, 4, 2, 2 } },
    };
    for (const Case &c : cases) {
        AudioEngineHarness harness;
        double at = harness.engine.now();
        // Timed a little unevenly, as a live input is heard.
        const double jitter[] = { 0.002, -0.003, 0.001, -0.002, 0.003 };
        for (size_t i = 0; i < c.eighths.size(); ++i) {
            at += c.eighths[i] * 30 / c.bpm + jitter[i % 5];
            const double bpm = harness.engine.tapTempo(at).bpm;
            if (i >= 6) {
                EXPECT_TRUE(sameTempo(bpm, c.bpm, 0.05))
                    << c.bpm << " BPM, tap " << i << ": " << bpm;
            }
        }
    }
}

TEST(TapTempo, SendsItsBeatEventsWhateverTheSwitchesSay)
{
    AudioEngineHarness harness;
    ASSERT_FALSE(harness.engine.emitSpectrumEvents());
    ASSERT_FALSE(harness.engine.emitBeatEvents());
    QList<SensorIncomingEvent> events;
    harness.engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    int frames = 0;
    harness.engine.onLevelsChanged = [&](const AudioSpectrumLevels &) { ++frames; };
    harness.engine.tapTempo(harness.engine.now());
    EXPECT_EQ(frames, 1);
    const QList<SensorIncomingEvent> expected {
        { SourceKind::audio, "Spectre Audio", "Spectre Audio", "/audio/beat", 1 },
        { SourceKind::audio, "Spectre Audio", "Spectre Audio", "/audio/bpm", 120 },
        { SourceKind::beatDetector, "Beat Detector", "Beat Detector", "/beat/pulse", 1 },
        { SourceKind::beatDetector, "Beat Detector", "Beat Detector", "/beat/bpm", 120 },
    };
    EXPECT_EQ(events, expected);
}

TEST(TapTempo, ResyncMakesTheCurrentBeatTheDownbeat)
{
    AudioEngineHarness harness;
    harness.start();
    harness.play(clickTrack(120, 3.1));
    harness.play(clickTrack(120, 0.2));
    int frames = 0;
    QList<SensorIncomingEvent> events;
    harness.engine.onLevelsChanged = [&](const AudioSpectrumLevels &) { ++frames; };
    harness.engine.onEvent = [&](const SensorIncomingEvent &event) { events.append(event); };
    harness.engine.resyncDownbeat();
    EXPECT_EQ(harness.engine.currentLevels().beatCount, 1);
    EXPECT_EQ(harness.engine.currentLevels().beatPhase, 0);
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(events.isEmpty());
}
