/*
 * Plays synthetic tones, clicks and silence through fresh engines and checks the numbers in the
 * level frames that come out. Settings mostly go in before the harness starts, play() then feeds
 * the sound tick by tick, and a test reads either the last frame or each one through the callback.
 * Bounds are tight, down to 1e-12, where a smoothing factor alone decides the value.
 */
#include "AudioEngineHarness.h"
#include "AudioTestSignals.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace AudioTestSignals;

namespace {

// NaN fails as well as either infinity, and one bad entry in a curve rejects the whole frame.
bool allFinite(const AudioSpectrumLevels &l)
{
    for (const double value :
        { l.level, l.low, l.mid, l.high, l.peak, l.pitch, l.beatPulse, l.bpm, l.beatPhase,
            l.subdivisionPulse, l.phrasePulse, l.rhythmConfidence, l.noteDensity, l.chromaNovelty,
            l.spectralFlux, l.tonality, l.dynamicSwell, l.melodicPitch, l.subBass }) {
        if (!std::isfinite(value))
            return false;
    }
    for (const auto *curve :
        { &l.spectrumBars, &l.fftCurve, &l.waveform, &l.onsetHistory, &l.tempogramCurve }) {
        for (const double value : *curve) {
            if (!std::isfinite(value))
                return false;
        }
    }
    return true;
}

} // namespace

TEST(AudioAnalysis, TonesRaiseTheirOwnBand)
{
    struct Case {
        double frequency;
        std::function<void(const AudioSpectrumLevels &)> check;
    };
    const std::vector<Case> cases {
        { 100,
            [](const AudioSpectrumLevels &l) {
                EXPECT_GT(l.low, l.high);
                EXPECT_GT(l.subBass, l.high);
                EXPECT_GT(l.low, 0.05);
            } },
        { 1000,
            [](const AudioSpectrumLevels &l) {
                EXPECT_GT(l.mid, l.low);
                EXPECT_GT(l.mid, l.high);
            } },
        { 6000, [](const AudioSpectrumLevels &l) { EXPECT_GT(l.high, l.low); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frequency);
        // A new engine for each tone, since smoothing would carry the last tone's bands into this
        // one.
        AudioEngineHarness harness;
        harness.start();
        harness.play(sine(c.frequency, 1.0));
        const AudioSpectrumLevels &l = harness.engine.currentLevels();
        EXPECT_GT(l.level, 0.3);
        c.check(l);
    }
}

TEST(AudioAnalysis, BrightnessAndRegisterFollowThePitch)
{
    AudioEngineHarness low;
    AudioEngineHarness high;
    low.start();
    high.start();
    low.play(sine(200, 1.0));
    high.play(sine(1500, 1.0));
    EXPECT_LT(low.engine.currentLevels().pitch, high.engine.currentLevels().pitch);
    EXPECT_LT(low.engine.currentLevels().melodicPitch, high.engine.currentLevels().melodicPitch);
}

TEST(AudioAnalysis, SilenceDecaysByTheSmoothingFactor)
{
    AudioEngineHarness harness;
    // In silence the new input adds nothing, so a smoothed value x becomes 0.6 * x + 0.4 * 0 at
    // each tick: 0.5, 0.3, 0.18.
    harness.engine.setSmoothing(0.6);
    harness.start();
    harness.play(sine(440, 0.5));
    // Two ticks for the tone to leave the overlapping window.
    harness.play(silence(2.0 / 120));
    std::vector<AudioSpectrumLevels> frames;
    harness.play(silence(0.1), 120, [&](const AudioSpectrumLevels &l) { frames.push_back(l); });
    ASSERT_GE(frames.size(), 10u);
    for (size_t i = 1; i < frames.size(); ++i) {
        const auto &before = frames[i - 1];
        const auto &after = frames[i];
        EXPECT_NEAR(after.level, 0.6 * before.level, 1e-12);
        EXPECT_NEAR(after.low, 0.6 * before.low, 1e-12);
        EXPECT_NEAR(after.mid, 0.6 * before.mid, 1e-12);
        EXPECT_NEAR(after.tonality, 0.6 * before.tonality, 1e-12);
        // Chroma novelty and the waveform fall by factors of their own, not by the 0.6 set above.
        EXPECT_NEAR(after.chromaNovelty, 0.82 * before.chromaNovelty, 1e-12);
        EXPECT_NEAR(after.waveform[10], 0.22 * before.waveform[10], 1e-12);
        // The register holds 0.96 of itself on top of the smoothing.
        EXPECT_NEAR(after.melodicPitch, (0.6 + 0.96 * 0.4) * before.melodicPitch, 1e-12);
    }
    harness.play(silence(2.0));
    const AudioSpectrumLevels &l = harness.engine.currentLevels();
    // melodicPitch is left out: 240 ticks at 0.984 still leave about 2% of it, while 0.6 leaves
    // next to nothing.
    for (const double value : { l.level, l.low, l.mid, l.high, l.pitch, l.tonality, l.subBass })
        EXPECT_LT(value, 1e-6);
    EXPECT_LT(*std::max_element(l.fftCurve.begin(), l.fftCurve.end()), 1e-3);
}

TEST(AudioAnalysis, WithoutSmoothingTheFrameIsThisTick)
{
    AudioEngineHarness harness;
    harness.engine.setSmoothing(0);
    harness.start();
    harness.play(sine(440, 0.5));
    const double toneLevel = harness.engine.currentLevels().level;
    harness.play(silence(3.0 / 120));
    // Without smoothing there is no tail, so the level is exactly 0 once the tone has left the
    // window.
    EXPECT_EQ(harness.engine.currentLevels().level, 0);
    EXPECT_GT(toneLevel, 0.3);
    // Smoothing above 0.92 acts as 0.92.
    harness.engine.setSmoothing(5);
    harness.play(sine(440, 0.5));
    std::vector<double> levels;
    harness.play(silence(6.0 / 120), 120, [&](const auto &l) { levels.push_back(l.level); });
    // Only the last two frames are compared, as the tone may still be in the window during the
    // first ones.
    EXPECT_NEAR(levels.back(), 0.92 * levels[levels.size() - 2], 1e-12);
}

TEST(AudioAnalysis, GainRaisesTheLevelAndTheThresholdGatesIt)
{
    // Each call builds its own engine, so the result depends on the settings alone and equal
    // outcomes can be compared exactly.
    const auto levelWith = [](double gain, double threshold) {
        AudioEngineHarness harness;
        harness.engine.setGain(gain);
        harness.engine.setThreshold(threshold);
        harness.start();
        harness.play(sine(440, 0.5, 0.02));
        return harness.engine.currentLevels().level;
    };
    EXPECT_LT(levelWith(1, 0.01), levelWith(4, 0.01));
    EXPECT_EQ(levelWith(1, 0.9), 0);
    // Gain is bounded to 0.05…8.
    EXPECT_EQ(levelWith(8, 0.01), levelWith(100, 0.01));
}

TEST(AudioAnalysis, AJumpingOrStalledClockNeverYieldsNonFiniteFrames)
{
    AudioEngineHarness harness;
    harness.engine.setEmitBeatEvents(true);
    harness.start();
    const auto clicks = clickTrack(120, 2);
    harness.play(clicks);
    harness.clock += 3600;
    // ASSERT_TRUE leaves only the callback, not the test, so the frames after a bad one are still
    // checked.
    harness.play(clicks, 120, [&](const AudioSpectrumLevels &l) { ASSERT_TRUE(allFinite(l)); });
    // From a start at 100 and two plays of 2 s, the clock drops from about 3704 to about -3496:
    // backwards and below zero.
    harness.clock -= 7200;
    harness.play(clicks, 120, [&](const AudioSpectrumLevels &l) { ASSERT_TRUE(allFinite(l)); });
    const double frozen = harness.clock;
    harness.play(clicks, 120, [&](const AudioSpectrumLevels &l) {
        // play() adds 1/120 s before the tick and this takes it off afterwards, so each tick sees
        // the same time and none passes between two of them.
        harness.clock = frozen;
        ASSERT_TRUE(allFinite(l));
    });
}

TEST(AudioAnalysis, ShortWindowsAndOddRatesStillGiveAFullFrame)
{
    AudioEngineHarness harness({ 8000, 1 });
    harness.engine.setTargetMaxHz(240);
    harness.start();
    // 8000 / 240 rounds to 33 samples a tick, so the 512 that a first analysis needs are there
    // only after 16 ticks (528).
    harness.play(sine(300, 0.5, 0.5, 8000), 240);
    const AudioSpectrumLevels &l = harness.engine.currentLevels();
    EXPECT_GT(l.level, 0.2);
    EXPECT_EQ(l.waveform.size(), 64);
    EXPECT_EQ(l.fftCurve.size(), 96);
    EXPECT_EQ(l.spectrumBars.size(), 16);
    EXPECT_TRUE(allFinite(l));
}
