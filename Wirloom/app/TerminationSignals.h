#pragma once

#include <chrono>
#include <functional>
#include <memory>

// How long the end of a run may take once a termination signal came.
struct TerminationTiming {
    std::chrono::milliseconds grace { 5000 };
    // How long the settings may take to be written before the process ends without them.
    std::chrono::milliseconds writeAllowance { 500 };
};

// SIGINT and SIGTERM end the run in two steps, watched by a thread of their own so that neither
// depends on a healthy event loop. The first signal asks for an orderly stop. A second signal, or
// a first one whose stop has not ended the process within the grace period, ends the process at
// once with status 0, after the settings are written, or without them if writing them hangs.
class TerminationSignals {
public:
    // `requestStop` runs on the watching thread and must only post (for instance a queued quit
    // of the event loop); `writeSettings` runs on a thread of its own. Installed once per process.
    TerminationSignals(std::function<void()> requestStop, std::function<void()> writeSettings,
        TerminationTiming timing = {});
    // The loop the stop was asked of is gone: a first signal now ends the process at once. The
    // forced end stays armed until the process exits.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    struct Watch;
    std::shared_ptr<Watch> m_watch;
};
