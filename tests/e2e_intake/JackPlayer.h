#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// A JACK client of the test's own with one output port that plays a sound once, when told to; a
// program listening to it captures it as it would a sound card's input.
class JackPlayer {
public:
    explicit JackPlayer(const QString &name);
    ~JackPlayer();
    JackPlayer(const JackPlayer &) = delete;
    JackPlayer &operator=(const JackPlayer &) = delete;

    // Why the client could not be opened, if it could not.
    std::optional<QString> error() const { return m_error; }
    double sampleRate() const;
    // Something is connected to the output port (a capture listening to it).
    bool isListenedTo() const;

    // Plays `sound` from its start; call once.
    void play(std::vector<float> sound);
    // Seconds of the sound played so far.
    double position() const;
    bool isFinished() const;

private:
    static int process(unsigned frames, void *player);

    jack_client_t *m_client = nullptr;
    jack_port_t *m_port = nullptr;
    std::optional<QString> m_error;
    std::vector<float> m_sound;
    std::atomic<bool> m_playing = false;
    std::atomic<size_t> m_position = 0;
};
