/*
 * Cuts a continuous sample stream into overlapping windows and has a classifier judge each one on
 * a separate thread. The capture side writes into a ring under the lock and wakes the worker once
 * enough samples have arrived. The worker copies a window out, unlocks, classifies and calls the
 * handler. Positions are running sample counts since the start, reduced modulo the ring size on
 * access.
 */
#include "SoundClassifierWorker.h"

#include <algorithm>
#include <cmath>

namespace {
// Room for this many windows lets the worker lag a little without losing the window it is on.
constexpr int ringWindows = 4;
} // namespace

SoundClassifierWorker::SoundClassifierWorker(
    std::unique_ptr<SoundClassifier> classifier, ResultHandler handler)
    : m_classifier(std::move(classifier))
    , m_handler(std::move(handler))
{
}

SoundClassifierWorker::~SoundClassifierWorker()
{
    stop();
}

void SoundClassifierWorker::start(double sampleRate)
{
    stop();
    const auto windowSize
        = std::max<int64_t>(std::llround(SoundClassifier::windowDuration * sampleRate), 1);
    std::lock_guard guard(m_lock);
    m_sampleRate = sampleRate;
    m_window.assign(size_t(windowSize), 0.0f);
    m_ring.assign(size_t(windowSize * ringWindows), 0.0f);
    // At 48 kHz a window is 31200 samples and the hop 7800, so a result falls due every 0.1625 s.
    m_hop = std::max<int64_t>(
        std::llround(double(windowSize) * (1 - SoundClassifier::overlapFactor)), 1);
    m_written = 0;
    m_nextWindowEnd = windowSize;
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void SoundClassifierWorker::stop()
{
    {
        // Clearing the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard guard(m_lock);
        m_running = false;
    }
    m_wake.notify_all();
    // Not joinable before the first start or after an earlier stop, so repeated stops do nothing.
    // The handler must not call this, as the thread would join itself.
    if (m_thread.joinable())
        m_thread.join();
}

void SoundClassifierWorker::append(const float *samples, int count)
{
    bool ready = false;
    {
        std::lock_guard guard(m_lock);
        if (!m_running || count <= 0)
            return;
        const auto size = int64_t(m_ring.size());
        for (int i = 0; i < count; ++i)
            m_ring[size_t((m_written + i) % size)] = samples[i];
        m_written += count;
        ready = windowReady();
    }
    if (ready)
        m_wake.notify_one();
}

bool SoundClassifierWorker::windowReady() const
{
    return m_written >= m_nextWindowEnd;
}

void SoundClassifierWorker::run()
{
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait(lock, [this] { return !m_running || windowReady(); });
        if (!m_running)
            return;
        const auto windowSize = int64_t(m_window.size());
        const auto size = int64_t(m_ring.size());
        // Behind by more than the ring can hold: jump to the newest window.
        if (m_written - m_nextWindowEnd > size - windowSize)
            m_nextWindowEnd = m_written;
        const int64_t start = m_nextWindowEnd - windowSize;
        for (int64_t i = 0; i < windowSize; ++i)
            m_window[size_t(i)] = m_ring[size_t((start + i) % size)];
        m_nextWindowEnd += m_hop;
        const double sampleRate = m_sampleRate;
        // Classifying unlocked lets samples keep arriving; m_window stays stable because start()
        // joins this thread before resizing it.
        lock.unlock();
        const auto result = m_classifier->classify(m_window, sampleRate);
        if (m_handler)
            m_handler(result);
        lock.lock();
    }
}
