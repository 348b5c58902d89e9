/*
 * Checks a frame of audio levels: its default values, its lookups by path and by interaction mode,
 * and the mapping of its tempo to a 0 to 1 scale. The lookup tests start from one shared frame
 * whose scalar fields differ, so the number that comes back tells which field was read. Tests that
 * need another beat count or tempo change their own copy of that frame, and the others begin from
 * a default one.
 */
#include "engines/AudioSpectrumLevels.h"

#include <gtest/gtest.h>

namespace {

// Every scalar field distinct, so that reading the wrong one shows.
AudioSpectrumLevels distinctFrame()
{
    AudioSpectrumLevels l;
    l.level = 0.11;
    l.low = 0.12;
    l.mid = 0.13;
    l.high = 0.14;
    l.peak = 0.15;
    l.pitch = 0.16;
    l.beatPulse = 0.17;
    l.bpm = 138;
    // Beat 1 is both a downbeat and a half-bar beat, so in this frame the paths that depend on the
    // count return the pulse, 0.17, instead of 0.
    l.beatCount = 1;
    l.subdivisionPulse = 0.18;
    l.phrasePulse = 0.19;
    l.rhythmConfidence = 0.21;
    l.noteDensity = 0.22;
    l.chromaNovelty = 0.23;
    l.spectralFlux = 0.24;
    l.tonality = 0.25;
    l.dynamicSwell = 0.26;
    l.melodicPitch = 0.27;
    l.subBass = 0.28;
    l.neuralPercussion = 0.31;
    l.neuralVoice = 0.32;
    l.neuralMusic = 0.33;
    l.neuralApplause = 0.34;
    return l;
}

} // namespace

TEST(AudioSpectrumLevels, EmptyFrameHasTheIdleTempoAndZeroedCurves)
{
    const AudioSpectrumLevels empty;
    EXPECT_EQ(empty.bpm, 120);
    EXPECT_EQ(empty.beatCount, 1);
    EXPECT_EQ(empty.phraseCount, 1);
    EXPECT_FALSE(empty.isBeatGateOpen);
    // Comparing whole lists checks the length as well as the zeros: a curve of 15 or 17 points
    // would fail too.
    EXPECT_EQ(empty.spectrumBars, QList<double>(16, 0.0));
    EXPECT_EQ(empty.fftCurve, QList<double>(96, 0.0));
    EXPECT_EQ(empty.waveform, QList<double>(64, 0.0));
    EXPECT_EQ(empty.onsetHistory, QList<double>(64, 0.0));
    EXPECT_EQ(empty.tempogramCurve, QList<double>(48, 0.0));
}

TEST(AudioSpectrumLevels, PathsReadTheirFields)
{
    const AudioSpectrumLevels l = distinctFrame();
    // Several paths are aliases of one field, such as the beat paths that all expect 0.17. A new
    // alias needs its own row, because an unknown path falls back to the level without any error.
    const std::vector<std::pair<const char *, double>> cases {
        { "/audio/level", 0.11 },
        { "/audio/low", 0.12 },
        { "/audio/mid", 0.13 },
        { "/audio/high", 0.14 },
        { "/audio/peak", 0.15 },
        { "/audio/pitch", 0.16 },
        { "/audio/flux", 0.24 },
        { "/audio/chroma", 0.23 },
        { "/audio/tonality", 0.25 },
        { "/audio/swell", 0.26 },
        { "/audio/melodic_pitch", 0.27 },
        { "/audio/sub_bass", 0.28 },
        { "/audio/beat", 0.17 },
        { "/beat/pulse", 0.17 },
        { "/beat/trigger", 0.17 },
        { "/audio/beat/every_beat", 0.17 },
        { "/beat/downbeat", 0.17 },
        { "/audio/beat/downbeat", 0.17 },
        { "/beat/half_bar", 0.17 },
        { "/audio/beat/half_bar", 0.17 },
        { "/beat/subdivision", 0.18 },
        { "/audio/beat/eighth_note", 0.18 },
        { "/beat/phrase", 0.19 },
        { "/audio/beat/phrase_start", 0.19 },
        { "/beat/density", 0.22 },
        { "/audio/beat/rhythm_density", 0.22 },
        { "/beat/confidence", 0.21 },
        { "/audio/beat/rhythm_confidence", 0.21 },
        { "/audio/bpm", 138 },
        { "/beat/bpm", 138 },
        { "/audio/beat/bpm_continuous", 138 },
        { "/audio/neural/percussion", 0.31 },
        { "/audio/neural/voice", 0.32 },
        { "/audio/neural/music", 0.33 },
        { "/audio/neural/applause", 0.34 },
        // Unknown paths, and paths that differ only by case, read the level.
        { "/audio/LEVEL", 0.11 },
        { "/audio/unknown", 0.11 },
        { "", 0.11 },
    };
    // Exact comparison works because the lookup hands back the stored number without arithmetic.
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(l.value(QString::fromUtf8(path)), expected) << path;
}

TEST(AudioSpectrumLevels, DownbeatAndHalfBarFollowTheBeatCount)
{
    AudioSpectrumLevels l = distinctFrame();
    // Each row gives a beat count, then the expected downbeat and half-bar values. Count 1 opens
    // both, count 3 opens the half bar alone, and counts 2 and 4 open neither.
    for (const auto &[count, downbeat, halfBar] :
        { std::tuple { 1, 0.17, 0.17 }, { 2, 0.0, 0.0 }, { 3, 0.0, 0.17 }, { 4, 0.0, 0.0 } }) {
        // The pulse stays at 0.17 throughout, so a 0 can come only from the count.
        l.beatCount = count;
        EXPECT_EQ(l.value("/beat/downbeat"), downbeat) << count;
        EXPECT_EQ(l.value("/beat/half_bar"), halfBar) << count;
    }
}

TEST(AudioSpectrumLevels, DescriptorsByInteractionMode)
{
    AudioSpectrumLevels l = distinctFrame();
    // The tempo mode returns the normalized tempo, not the BPM: (150 - 60) / 120 = 0.75, a value
    // no other row expects.
    l.bpm = 150;
    const std::vector<std::pair<AudioInteractionMode, double>> cases {
        { AudioInteractionMode::amplitude, 0.11 },
        // The peak mode reads the level, not the transient swell.
        { AudioInteractionMode::peak, 0.11 },
        { AudioInteractionMode::beat, 0.17 },
        { AudioInteractionMode::bpm, 0.75 },
        { AudioInteractionMode::spectralCentroid, 0.16 },
        { AudioInteractionMode::spectralFlux, 0.24 },
        { AudioInteractionMode::harmonicChange, 0.23 },
        { AudioInteractionMode::tonality, 0.25 },
        { AudioInteractionMode::dynamicSwell, 0.26 },
        { AudioInteractionMode::melodicPitch, 0.27 },
        { AudioInteractionMode::subBass, 0.28 },
        { AudioInteractionMode::neuralPercussion, 0.31 },
        { AudioInteractionMode::neuralVoice, 0.32 },
        { AudioInteractionMode::neuralMusic, 0.33 },
        { AudioInteractionMode::neuralApplause, 0.34 },
    };
    // Compared with a small rounding tolerance, since the tempo row is the result of a division.
    for (const auto &[mode, expected] : cases)
        EXPECT_DOUBLE_EQ(l.descriptorValue(mode), expected) << int(mode);
}

TEST(AudioSpectrumLevels, NormalizedTempoSpansSixtyToOneHundredEighty)
{
    // Inside the range the result is (bpm - 60) / 120, so 120 gives 0.5. The rows at 45 and 220
    // lie outside and must be held at 0 and 1 instead of giving -0.125 and 1.33.
    for (const auto &[bpm, expected] : { std::pair { 45.0, 0.0 }, { 60.0, 0.0 }, { 120.0, 0.5 },
             { 180.0, 1.0 }, { 220.0, 1.0 } }) {
        AudioSpectrumLevels l;
        l.bpm = bpm;
        EXPECT_DOUBLE_EQ(l.normalizedBPM(), expected) << bpm;
    }
}
