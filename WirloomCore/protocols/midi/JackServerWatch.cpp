#include "protocols/midi/JackServerWatch.h"

#include <jack/jack.h>

namespace {
const char *const clientName = "Wirloom.ServerWatch";
}

std::unique_ptr<JackServerWatch> JackServerWatch::connect()
{
    jack_client_t *client = jack_client_open(clientName, JackNoStartServer, nullptr);
    if (!client)
        return nullptr;
    std::unique_ptr<JackServerWatch> watch(new JackServerWatch(client));
    // libjack calls this on a thread of its own.
    jack_on_info_shutdown(
        client,
        [](jack_status_t, const char *, void *watch) {
            static_cast<JackServerWatch *>(watch)->m_gone = true;
        },
        watch.get());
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
