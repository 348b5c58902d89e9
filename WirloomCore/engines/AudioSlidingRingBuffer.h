#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// One window read from the buffer: the rate of its samples, and how many samples its end moved
// past the furthest end read before (the whole window for the first read after a reset; 0 for a
// re-read of sound already analysed). Their sum is the stretch of sound the analysis has covered.
struct AudioWindowRead {
    double sampleRate = 0;
    int64_t newSamples = 0;
};

// The newest captured samples, shared by the capture thread (which appends) and the analysis
// (which reads overlapping windows). Preallocated: appending never allocates. When the reader
// falls behind it skips ahead, so the analysis never lags far behind the input.
class AudioSlidingRingBuffer {
public:
    static constexpr int minimumCapacity = 4096;
    static constexpr int64_t maximumBacklog = 6144;
    static constexpr int64_t catchUpDistance = 2048;

    explicit AudioSlidingRingBuffer(int capacity);

    int capacity() const { return m_capacity; }
    void reset();
    void append(const float *samples, int count, double sampleRate);
    // Fills `window` with the `windowSize` samples that end one hop (sampleRate / targetHz) after
    // the previous read (or one hop before the newest sample, when the reader is further behind),
    // or, when the input is starved, near the newest sample with a small moving offset. Returns
    // nothing while fewer than `windowSize` samples were written since the last reset.
    std::optional<AudioWindowRead> readNextWindow(
        int windowSize, int targetHz, std::vector<float> &window);

    int64_t totalWritten() const;
    int64_t readIndex() const;

private:
    mutable std::mutex m_lock;
    const int m_capacity;
    std::vector<float> m_buffer;
    int m_writeIndex = 0;
    int64_t m_readIndex = 0;
    int64_t m_totalWritten = 0;
    double m_sampleRate = 48000;
    double m_syntheticPhase = 0;
    int64_t m_furthestEnd = 0;
};
