#pragma once

#include "AudioCapture.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// Calls the platform's audio capture on a thread of its own, one call at a time and in order:
// listing and opening inputs can block for as long as the audio server does (a stopped JACK
// server blocks every client call), and the main thread must never wait with it. Results come
// back as tasks on the main thread.
class AudioCaptureWorker {
public:
    using Job = std::function<void(AudioCapture &)>;

    explicit AudioCaptureWorker(std::unique_ptr<AudioCapture> capture);
    // Lets the queued calls run, waiting for them a moment at most: a call stuck in the audio
    // server finishes alone later, and the capture is destroyed on the worker's thread then.
    ~AudioCaptureWorker();
    AudioCaptureWorker(const AudioCaptureWorker &) = delete;
    AudioCaptureWorker &operator=(const AudioCaptureWorker &) = delete;

    // Runs `job` on the worker's thread after the calls queued before it.
    void post(Job job);

    // Runs `job` on the worker's thread, then `done` with its result on the main thread, unless
    // `receiver` is gone by then.
    template <typename T>
    void call(std::function<T(AudioCapture &)> job, QObject *receiver,
        std::function<void(const T &)> done)
    {
        post([job = std::move(job), target = QPointer(receiver), done = std::move(done)](
                 AudioCapture &capture) {
            deliver([target, done, result = job(capture)] {
                if (target)
                    done(result);
            });
        });
    }

    // The capture's failure() when no call is under way; nothing while one is (the running
    // capture is only ever replaced by a call, which reports its own outcome).
    std::optional<LocalizedError> failure();

    // How long the destructor waits for the queued calls.
    static constexpr std::chrono::milliseconds finishingAllowance { 1000 };

private:
    struct State;
    static void run(const std::shared_ptr<State> &state);
    // Queued to the application object, which outlives every receiver.
    static void deliver(std::function<void()> task);

    const std::shared_ptr<State> m_state;
    std::thread m_thread;
};
