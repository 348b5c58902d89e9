#pragma once

#include <atomic>
#include <chrono>
#include <memory>

struct _jack_client;

// Tells whether the JACK server is still there, and when a port last left it. RtMidi's clients
// never learn that their server went away: they keep listing its last ports and deliver
// nothing. This client of our own is told by libjack when the server stops or drops it, and
// when any client's port goes.
class JackServerWatch {
public:
    // A watch on the server the process's JACK clients reach (JACK_DEFAULT_SERVER), never
    // starting one; nothing when no server answers. Blocks as long as a hung server does.
    static std::unique_ptr<JackServerWatch> connect();
    ~JackServerWatch();
    JackServerWatch(const JackServerWatch &) = delete;
    JackServerWatch &operator=(const JackServerWatch &) = delete;

    // The server stopped or dropped us since connect(); any thread.
    bool isServerGone() const { return m_gone.load(); }

    // Whether a port left the server so recently that registering one now is unsafe; any
    // thread. The server frees a departing port's slot at once but the process cycle under way
    // still sees its connections: a port registered into that slot in the same cycle makes the
    // inputs that were connected to the departed port read their own buffer through it, and
    // libjack recurses until the stack runs out. Waiting a few cycles after a departure avoids
    // that for the ports we register.
    bool hasPortLeftRecently() const;

private:
    explicit JackServerWatch(_jack_client *client);
    void notePortDeparture();

    _jack_client *const m_client;
    std::atomic<bool> m_gone = false;
    // Steady-clock time of the last departure, in nanoseconds; none yet when zero.
    std::atomic<std::int64_t> m_lastDepartureNs = 0;
    std::chrono::nanoseconds m_quietPeriod { 0 };
};
