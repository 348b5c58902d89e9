#pragma once

#include <atomic>
#include <memory>

struct _jack_client;

// Tells whether the JACK server is still there. RtMidi's clients never learn that their server
// went away: they keep listing its last ports and deliver nothing. This client of our own is
// told by libjack when the server stops or drops it.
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

private:
    explicit JackServerWatch(_jack_client *client);

    _jack_client *const m_client;
    std::atomic<bool> m_gone = false;
};
