/*
 * Runs calls on an audio capture one at a time on a thread of its own, so that a slow or stuck
 * call does not hold up the thread that posts it. post queues a job, run takes jobs in order, and
 * deliver sends work back to the application's thread. The state is shared with the thread, so it
 * outlives the worker if a call is still stuck when the destructor stops waiting.
 */
#include "AudioCaptureWorker.h"

#include <QCoreApplication>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>

struct AudioCaptureWorker::State {
    // Destroyed with the state: on the worker's thread when a stuck call outlived the worker.
    std::unique_ptr<AudioCapture> capture;
    // Held for the whole of each call, so that failure() never meets a call half done.
    std::mutex captureLock;
    // Guards the queue and both flags. It is never held together with captureLock, so post does
    // not wait for a running job.
    std::mutex lock;
    // Both the worker thread and the destructor wait on this, for different conditions, hence
    // notify_all throughout.
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool quitting = false;
    bool finished = false;
};

AudioCaptureWorker::AudioCaptureWorker(std::unique_ptr<AudioCapture> capture)
    : m_state(std::make_shared<State>())
{
    m_state->capture = std::move(capture);
    // The lambda captures the shared state and not `this`, which a detached thread would outlive.
    m_thread = std::thread([state = m_state] { run(state); });
    // Linux allows 15 characters in a thread name and rejects longer ones; this has 13.
    pthread_setname_np(m_thread.native_handle(), "wirloom-audio");
}

AudioCaptureWorker::~AudioCaptureWorker()
{
    std::unique_lock guard(m_state->lock);
    m_state->quitting = true;
    m_state->changed.notify_all();
    const bool finished = m_state->changed.wait_for(
        guard, finishingAllowance, [this] { return m_state->finished; });
    guard.unlock();
    // A call that outlasts the allowance is left to end by itself, since joining would block for
    // as long as it does.
    if (finished)
        m_thread.join();
    else
        m_thread.detach();
}

void AudioCaptureWorker::post(Job job)
{
    std::lock_guard guard(m_state->lock);
    m_state->jobs.push_back(std::move(job));
    m_state->changed.notify_all();
}

std::optional<LocalizedError> AudioCaptureWorker::failure()
{
    // Trying instead of waiting keeps the caller from blocking behind a slow start, so nothing
    // returned can also mean that a call is under way.
    std::unique_lock busy(m_state->captureLock, std::try_to_lock);
    if (!busy)
        return std::nullopt;
    return m_state->capture->failure();
}

void AudioCaptureWorker::run(const std::shared_ptr<State> &state)
{
    std::unique_lock guard(state->lock);
    for (;;) {
        state->changed.wait(guard, [&] { return state->quitting || !state->jobs.empty(); });
        // Tests the queue and not `quitting`, so jobs already posted, such as a last stop, still
        // run before the thread ends.
        if (state->jobs.empty())
            break;
        Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        guard.unlock();
        {
            std::lock_guard calling(state->captureLock);
            job(*state->capture);
        }
        guard.lock();
    }
    state->finished = true;
    state->changed.notify_all();
}

void AudioCaptureWorker::deliver(std::function<void()> task)
{
    // Queued, so the task runs later on the application's thread even when called from it. Without
    // an application the task is dropped.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}
