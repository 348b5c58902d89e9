#include "protocols/midi/JackServerWatch.h"

#include <algorithm>
#include <jack/jack.h>

namespace {

const char *const clientName = "Wirloom.ServerWatch";

// At least this long after a departure, and at least this many process cycles.
constexpr std::chrono::milliseconds minimumQuietPeriod(100);
constexpr int quietCycles = 4;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::unique_ptr<JackServerWatch> JackServerWatch::connect()
{
    jack_client_t *client = jack_client_open(clientName, JackNoStartServer, nullptr);
    if (!client)
        return nullptr;
    std::unique_ptr<JackServerWatch> watch(new JackServerWatch(client));
    // libjack calls these on a thread of its own.
    jack_on_info_shutdown(
        client,
        [](jack_status_t, const char *, void *watch) {
            static_cast<JackServerWatch *>(watch)->m_gone = true;
        },
        watch.get());
    jack_set_port_registration_callback(
        client,
        [](jack_port_id_t, int registered, void *watch) {
            if (registered == 0)
                static_cast<JackServerWatch *>(watch)->notePortDeparture();
        },
        watch.get());
    const jack_nframes_t rate = jack_get_sample_rate(client);
    if (rate > 0) {
        watch->m_quietPeriod = std::max<std::chrono::nanoseconds>(minimumQuietPeriod,
            std::chrono::nanoseconds(std::int64_t { quietCycles } * jack_get_buffer_size(client)
                * 1'000'000'000 / rate));
    } else {
        watch->m_quietPeriod = minimumQuietPeriod;
    }
    // Only an active client is told of other clients' ports; this one has no process callback.
    jack_activate(client);
    return watch;
}

JackServerWatch::JackServerWatch(jack_client_t *client)
    : m_client(client)
{
}

JackServerWatch::~JackServerWatch()
{
    jack_client_close(m_client);
}

void JackServerWatch::notePortDeparture()
{
    m_lastDepartureNs = nowNs();
}

bool JackServerWatch::hasPortLeftRecently() const
{
    const std::int64_t last = m_lastDepartureNs.load();
    return last != 0 && nowNs() - last < m_quietPeriod.count();
}
