#pragma once

#include "SoundClassifier.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs a sound classifier on its own thread over windows of the captured sound that overlap as
// the classifier asks. The capture thread only copies samples in (no allocation, no waiting on
// the classifier); when the classifier falls behind, windows are skipped, never queued.
class SoundClassifierWorker {
public:
    // Called on the worker thread with each result.
    using ResultHandler = std::function<void(const QList<SoundClassification> &)>;

    SoundClassifierWorker(std::unique_ptr<SoundClassifier> classifier, ResultHandler handler);
    ~SoundClassifierWorker();

    // Main thread. Starting sizes the buffers for the rate and forgets earlier sound.
    void start(double sampleRate);
    void stop();
    // Capture thread. Ignored while stopped.
    void append(const float *samples, int count);

private:
    void run();
    bool windowReady() const;

    std::unique_ptr<SoundClassifier> m_classifier;
    ResultHandler m_handler;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<float> m_ring;
    std::vector<float> m_window;
    int64_t m_written = 0;
    int64_t m_nextWindowEnd = 0;
    int64_t m_hop = 1;
    double m_sampleRate = 0;
    bool m_running = false;
    std::thread m_thread;
};
