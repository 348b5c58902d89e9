/*
 * Feeds a sound to a JACK output port from the client's process callback while the test's thread
 * follows its progress. The port is live from construction and carries silence until play() hands
 * the sound over. Storing m_playing with release order publishes the samples to the callback,
 * which from then on is alone in advancing m_position.
 */
#include "JackPlayer.h"

#include <algorithm>
#include <jack/jack.h>

JackPlayer::JackPlayer(const QString &name)
{
    m_client = jack_client_open(name.toUtf8().constData(), JackNoStartServer, nullptr);
    if (!m_client) {
        m_error = QStringLiteral("no JACK server to play into");
        return;
    }
    m_port = jack_port_register(m_client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!m_port || jack_set_process_callback(m_client, &JackPlayer::process, this) != 0
        || jack_activate(m_client) != 0)
        m_error = QStringLiteral("the JACK player could not start");
}

JackPlayer::~JackPlayer()
{
    if (!m_client)
        return;
    // Ends the callbacks before the members they read are destroyed.
    jack_deactivate(m_client);
    jack_client_close(m_client);
}

double JackPlayer::sampleRate() const
{
    return m_client ? double(jack_get_sample_rate(m_client)) : 0;
}

bool JackPlayer::isListenedTo() const
{
    return m_port && jack_port_connected(m_port) > 0;
}

void JackPlayer::play(std::vector<float> sound)
{
    if (m_playing)
        return;
    m_sound = std::move(sound);
    m_position = 0;
    m_playing.store(true, std::memory_order_release);
}

double JackPlayer::position() const
{
    const double rate = sampleRate();
    return rate > 0 ? double(m_position.load()) / rate : 0;
}

bool JackPlayer::isFinished() const
{
    // Needs m_playing too, or a player not yet started would count as finished, 0 being >= 0.
    return m_playing.load(std::memory_order_acquire) && m_position.load() >= m_sound.size();
}

int JackPlayer::process(unsigned frames, void *player)
{
    auto *self = static_cast<JackPlayer *>(player);
    auto *out = static_cast<float *>(jack_port_get_buffer(self->m_port, frames));
    std::fill_n(out, frames, 0.0f);
    if (!self->m_playing.load(std::memory_order_acquire))
        return 0;
    const size_t from = self->m_position.load(std::memory_order_relaxed);
    // With 1000 samples and 256 frames, position 768 copies 232 and leaves 24 zeros; the inner
    // minimum keeps the unsigned subtraction from wrapping.
    const size_t count
        = std::min<size_t>(frames, self->m_sound.size() - std::min(from, self->m_sound.size()));
    std::copy_n(self->m_sound.data() + from, count, out);
    self->m_position.store(from + count, std::memory_order_relaxed);
    return 0;
}
