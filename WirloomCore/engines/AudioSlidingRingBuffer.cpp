#include "AudioSlidingRingBuffer.h"

#include <algorithm>
#include <cmath>

AudioSlidingRingBuffer::AudioSlidingRingBuffer(int capacity)
    : m_capacity(std::max(capacity, minimumCapacity))
    , m_buffer(size_t(m_capacity), 0.0f)
{
}

void AudioSlidingRingBuffer::reset()
{
    std::lock_guard guard(m_lock);
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    m_writeIndex = 0;
    m_readIndex = 0;
    m_totalWritten = 0;
    m_furthestEnd = 0;
}

void AudioSlidingRingBuffer::append(const float *samples, int count, double sampleRate)
{
    if (count <= 0)
        return;
    std::lock_guard guard(m_lock);
    if (sampleRate > 0)
        m_sampleRate = sampleRate;
    for (int i = 0; i < count; ++i) {
        m_buffer[size_t(m_writeIndex)] = samples[i];
        m_writeIndex = (m_writeIndex + 1) % m_capacity;
    }
    const int64_t previousTotal = m_totalWritten;
    m_totalWritten += count;
    if (previousTotal == 0 || m_totalWritten - m_readIndex > maximumBacklog)
        m_readIndex = std::max<int64_t>(m_totalWritten - catchUpDistance, 0);
}

std::optional<AudioWindowRead> AudioSlidingRingBuffer::readNextWindow(
    int windowSize, int targetHz, std::vector<float> &window)
{
    std::lock_guard guard(m_lock);
    if (m_totalWritten < windowSize)
        return std::nullopt;
    const double rate = m_sampleRate > 0 ? m_sampleRate : 48000;
    const int hz = std::clamp(targetHz, 1, 240);
    const int64_t hop = std::max<int64_t>(std::llround(rate / hz), 64);
    int64_t end = 0;
    if (m_readIndex + hop <= m_totalWritten) {
        // A timer slower than asked would leave the reader further and further behind, and the
        // catch-up jump would then skip a stretch of sound (and the beats in it): instead the
        // window never ends more than one hop before the newest sample.
        end = std::max(m_readIndex + hop, m_totalWritten - hop);
        m_readIndex = end;
    } else {
        // Starved: re-read the newest audio with a small moving offset rather than skip a tick.
        m_syntheticPhase += 0.35;
        const auto jitter = int64_t((std::sin(m_syntheticPhase) * 0.5 + 0.5) * 96);
        end = std::max<int64_t>(m_totalWritten - jitter, windowSize);
        m_readIndex = m_totalWritten;
    }
    const int64_t newSamples
        = m_furthestEnd == 0 ? windowSize : std::max<int64_t>(end - m_furthestEnd, 0);
    m_furthestEnd = std::max(m_furthestEnd, end);
    window.resize(size_t(std::max(windowSize, 0)));
    const int64_t start = std::max<int64_t>(end - windowSize, 0);
    for (int i = 0; i < windowSize; ++i)
        window[size_t(i)] = m_buffer[size_t((start + i) % m_capacity)];
    return AudioWindowRead { rate, newSamples };
}

int64_t AudioSlidingRingBuffer::totalWritten() const
{
    std::lock_guard guard(m_lock);
    return m_totalWritten;
}

int64_t AudioSlidingRingBuffer::readIndex() const
{
    std::lock_guard guard(m_lock);
    return m_readIndex;
}
