/*
 * Feeds recorded, silent and synthetic sound to one detector per test and checks how many
 * decisions come back and how many of them are voiced.
 */
#include "AudioTestSignals.h"
#include "RecordedSounds.h"
#include "engines/VoiceActivityDetector.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace AudioTestSignals;

namespace {

double voicedShare(VoiceActivityDetector &detector, const std::vector<float> &sound, double rate)
{
    const auto &frames = detector.frames(sound, rate);
    // No frames gives -1, a share that can satisfy neither the check above 0.6 nor the check for
    // exactly 0.
    return frames.empty()
        ? -1
        : double(std::count(frames.begin(), frames.end(), true)) / double(frames.size());
}

} // namespace

TEST(VoiceActivityDetector, HearsAVoiceInSpeechAndNoneInSilence)
{
    const auto speech = RecordedSounds::load("speech");
    if (speech.empty())
        GTEST_SKIP() << "the recordings are missing from tests/fixtures/audio";
    VoiceActivityDetector detector;
    // One decision per whole 10 ms frame.
    EXPECT_EQ(detector.frames(std::span(speech).first(31250), sampleRate).size(), 65u);
    EXPECT_GT(voicedShare(detector, speech, sampleRate), 0.6);
    // Each window is judged afresh: silence after speech is silence.
    EXPECT_EQ(voicedShare(detector, silence(1), sampleRate), 0);
}

TEST(VoiceActivityDetector, WorksAtTheUsualRatesAndSaysNothingWithoutAWholeFrame)
{
    VoiceActivityDetector detector;
    for (const double rate : { 44100.0, 96000.0, 16000.0 })
        EXPECT_EQ(detector.frames(speechLike(0.5, rate), rate).size(), 50u) << rate;
    // 5 ms is half a frame, so there is nothing to decide.
    EXPECT_TRUE(detector.frames(speechLike(0.005), sampleRate).empty());
    EXPECT_TRUE(detector.frames({}, sampleRate).empty());
    // Half a second would hold 50 frames at this rate too, so the empty result comes from the rate
    // itself.
    EXPECT_TRUE(detector.frames(speechLike(0.5, 4000), 4000).empty());
}
