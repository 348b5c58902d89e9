#include "TerminationSignals.h"

#include <csignal>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
int signalPipe[2] = { -1, -1 };

// Only an async-signal-safe write here; the watching thread reads the other end.
void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Waits for a byte on `fd`; false when the time ran out first. Negative time waits forever.
bool readByte(int fd, std::chrono::milliseconds timeout)
{
    pollfd ready { fd, POLLIN, 0 };
    for (;;) {
        const int result = ::poll(&ready, 1, int(timeout.count()));
        if (result > 0) {
            char byte = 0;
            return ::read(fd, &byte, 1) == 1;
        }
        if (result == 0)
            return false;
    }
}
} // namespace

struct TerminationSignals::Watch {
    std::function<void()> writeSettings;
    TerminationTiming timing;
    std::mutex lock;
    // Cleared once the loop is gone, under the lock, so that no stop is posted to it after.
    std::function<void()> requestStop;

    void run()
    {
        readByte(signalPipe[0], std::chrono::milliseconds(-1));
        bool stopAsked = false;
        {
            std::lock_guard guard(lock);
            if (requestStop) {
                requestStop();
                stopAsked = true;
            }
        }
        if (stopAsked)
            readByte(signalPipe[0], timing.grace);
        endNow();
    }

    [[noreturn]] void endNow()
    {
        int written[2] = { -1, -1 };
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, written) == 0) {
            // Detached: a write that hangs is left behind with the process.
            std::thread([writeSettings = writeSettings, done = written[1]] {
                writeSettings();
                const char byte = 1;
                [[maybe_unused]] const auto sent = ::write(done, &byte, 1);
            }).detach();
            readByte(written[0], timing.writeAllowance);
        }
        ::_exit(0);
    }
};

TerminationSignals::TerminationSignals(std::function<void()> requestStop,
    std::function<void()> writeSettings, TerminationTiming timing)
    : m_watch(std::make_shared<Watch>())
{
    m_watch->writeSettings = std::move(writeSettings);
    m_watch->timing = timing;
    m_watch->requestStop = std::move(requestStop);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // Detached and holding the watch: it must outlive everything, up to the process's end.
    std::thread watching([watch = m_watch] { watch->run(); });
    pthread_setname_np(watching.native_handle(), "wirloom-signals");
    watching.detach();
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    std::lock_guard guard(m_watch->lock);
    m_watch->requestStop = nullptr;
}
