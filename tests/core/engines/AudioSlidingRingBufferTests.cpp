#include "engines/AudioSlidingRingBuffer.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

std::vector<float> ramp(int from, int count)
{
    std::vector<float> samples(static_cast<size_t>(count));
    std::iota(samples.begin(), samples.end(), float(from));
    return samples;
}

} // namespace

TEST(AudioSlidingRingBuffer, ReadsNothingUntilAWindowWasWritten)
{
    AudioSlidingRingBuffer buffer(32768);
    std::vector<float> window;
    buffer.append(ramp(0, 511).data(), 511, 48000);
    EXPECT_FALSE(buffer.readNextWindow(512, 120, window));
    EXPECT_EQ(buffer.readIndex(), 0);
    buffer.append(ramp(511, 1).data(), 1, 48000);
    EXPECT_EQ(buffer.readNextWindow(512, 120, window)->sampleRate, 48000);
}

TEST(AudioSlidingRingBuffer, SmallCapacityIsRaisedAndResetForgetsEverything)
{
    AudioSlidingRingBuffer buffer(100);
    EXPECT_EQ(buffer.capacity(), 4096);
    buffer.append(ramp(1, 1000).data(), 1000, 44100);
    buffer.reset();
    EXPECT_EQ(buffer.totalWritten(), 0);
    std::vector<float> window;
    EXPECT_FALSE(buffer.readNextWindow(512, 120, window));
    // The rate of the last append survives the reset.
    buffer.append(ramp(0, 600).data(), 600, 0);
    EXPECT_EQ(buffer.readNextWindow(512, 120, window)->sampleRate, 44100);
}

TEST(AudioSlidingRingBuffer, ReaderJumpsCloseToTheNewestSampleWhenItFallsBehind)
{
    AudioSlidingRingBuffer buffer(32768);
    buffer.append(ramp(0, 3000).data(), 3000, 48000);
    // First append since the reset: 2048 behind the newest sample.
    EXPECT_EQ(buffer.readIndex(), 3000 - 2048);
    buffer.append(ramp(3000, 6000).data(), 6000, 48000);
    // 8048 unread is more than 6144.
    EXPECT_EQ(buffer.readIndex(), 9000 - 2048);
    buffer.append(ramp(9000, 100).data(), 100, 48000);
    EXPECT_EQ(buffer.readIndex(), 9000 - 2048);
}

TEST(AudioSlidingRingBuffer, WindowsAdvanceByOneHopAndNeverLagMoreThanOne)
{
    AudioSlidingRingBuffer buffer(4096);
    buffer.append(ramp(0, 2048).data(), 2048, 48000);
    std::vector<float> window;
    // At 120 Hz a hop is 400 samples: the first window ends one hop before the newest sample.
    auto read = buffer.readNextWindow(512, 120, window);
    ASSERT_TRUE(read);
    ASSERT_EQ(window.size(), 512u);
    EXPECT_EQ(window.back(), 2048 - 400 - 1);
    EXPECT_EQ(read->newSamples, 512);
    read = buffer.readNextWindow(512, 120, window);
    EXPECT_EQ(window.front(), 2048 - 512);
    EXPECT_EQ(window.back(), 2047);
    EXPECT_EQ(read->newSamples, 400);
    // Writing and reading in step, well past the end of the ring.
    int written = 2048;
    for (int tick = 0; tick < 40; ++tick) {
        buffer.append(ramp(written, 400).data(), 400, 48000);
        written += 400;
        read = buffer.readNextWindow(512, 120, window);
        ASSERT_TRUE(read);
        EXPECT_EQ(window.back(), written - 1);
        EXPECT_EQ(window.front(), written - 512);
        EXPECT_EQ(read->newSamples, 400);
    }
    // A timer firing at a third of its rate: each read catches up to one hop before the newest
    // sample, and counts every sample it moved over, analysed or not.
    for (int tick = 0; tick < 5; ++tick) {
        buffer.append(ramp(written, 1200).data(), 1200, 48000);
        written += 1200;
        read = buffer.readNextWindow(512, 120, window);
        EXPECT_EQ(window.back(), written - 400 - 1);
        EXPECT_EQ(read->newSamples, tick == 0 ? 800 : 1200);
    }
}

TEST(AudioSlidingRingBuffer, ARereadOfSoundAlreadyReadBringsNoNewSamples)
{
    AudioSlidingRingBuffer buffer(32768);
    buffer.append(ramp(0, 1000).data(), 1000, 48000);
    std::vector<float> window;
    int64_t covered = buffer.readNextWindow(512, 120, window)->newSamples;
    int64_t furthest = int64_t(window.back()) + 1;
    // Starved reads land 0…96 samples before the newest one: some move a little further, most
    // move nowhere, none go back.
    for (int tick = 0; tick < 40; ++tick) {
        const auto read = buffer.readNextWindow(512, 120, window);
        ASSERT_TRUE(read);
        EXPECT_GE(read->newSamples, 0);
        covered += read->newSamples;
        furthest = std::max(furthest, int64_t(window.back()) + 1);
        EXPECT_EQ(covered, furthest - 600 + 512) << tick;
    }
    // A reset starts counting afresh.
    buffer.reset();
    buffer.append(ramp(0, 600).data(), 600, 48000);
    EXPECT_EQ(buffer.readNextWindow(512, 120, window)->newSamples, 512);
}

TEST(AudioSlidingRingBuffer, RatesOutsideOneTo240HzAreBounded)
{
    for (const auto &[asked, bounded] : { std::pair { 0, 1 }, { -5, 1 }, { 1000, 240 } }) {
        AudioSlidingRingBuffer askedBuffer(32768);
        AudioSlidingRingBuffer boundedBuffer(32768);
        std::vector<float> askedWindow;
        std::vector<float> boundedWindow;
        for (int written = 0; written < 6000; written += 1000) {
            askedBuffer.append(ramp(written, 1000).data(), 1000, 48000);
            boundedBuffer.append(ramp(written, 1000).data(), 1000, 48000);
            ASSERT_TRUE(askedBuffer.readNextWindow(512, asked, askedWindow));
            ASSERT_TRUE(boundedBuffer.readNextWindow(512, bounded, boundedWindow));
            EXPECT_EQ(askedWindow, boundedWindow) << asked;
        }
    }
}

TEST(AudioSlidingRingBuffer, StarvedReadsRereadTheNewestSoundWithASmallOffset)
{
    AudioSlidingRingBuffer buffer(32768);
    buffer.append(ramp(0, 600).data(), 600, 48000);
    std::vector<float> window;
    ASSERT_TRUE(buffer.readNextWindow(512, 120, window));
    EXPECT_EQ(buffer.readIndex(), 400);
    for (int tick = 0; tick < 40; ++tick) {
        ASSERT_TRUE(buffer.readNextWindow(512, 120, window));
        // The window ends 0…96 samples before the newest one and never starts before sample 0.
        EXPECT_GE(window.back(), 599 - 96);
        EXPECT_LE(window.back(), 599);
        EXPECT_GE(window.front(), 0);
        EXPECT_EQ(buffer.readIndex(), 600);
    }
}
