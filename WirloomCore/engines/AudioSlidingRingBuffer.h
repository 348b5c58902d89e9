#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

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
    // the previous read, or, when the input is starved, near the newest sample with a small moving
    // offset. Returns the sample rate, or nothing while fewer than `windowSize` samples were
    // written since the last reset.
    std::optional<double> readNextWindow(int windowSize, int targetHz, std::vector<float> &window);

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
};
