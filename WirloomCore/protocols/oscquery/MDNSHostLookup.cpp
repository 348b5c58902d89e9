/*
 * Resolves one host name by running a private Avahi poll loop on the calling thread until an
 * answer, a failure or the deadline. The callback writes into a Lookup on the caller's stack, and
 * the poll and client live for one call, so calls share nothing.
 */
#include "protocols/oscquery/MDNSHostLookup.h"

#include <QDeadlineTimer>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/simple-watch.h>

namespace MDNSHostLookup {
namespace {

struct Lookup {
    bool finished = false;
    std::optional<QHostAddress> address;
};

void onHostName(AvahiHostNameResolver *, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
    const char *, const AvahiAddress *address, AvahiLookupResultFlags, void *userdata)
{
    auto *lookup = static_cast<Lookup *>(userdata);
    // Set on failure too, so that the loop ends at once instead of waiting out the deadline; the
    // address then stays empty.
    lookup->finished = true;
    if (event != AVAHI_RESOLVER_FOUND || !address)
        return;
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, address);
    const QHostAddress parsed(QString::fromLatin1(text));
    if (parsed.protocol() == QAbstractSocket::IPv4Protocol)
        lookup->address = parsed;
}

} // namespace

std::optional<QHostAddress> resolveIPv4(const QString &hostName, int timeoutMs)
{
    AvahiSimplePoll *poll = avahi_simple_poll_new();
    if (!poll)
        return std::nullopt;
    int error = 0;
    // Without AVAHI_CLIENT_NO_FAIL, creation fails when the daemon is not running, and the call
    // returns without waiting.
    AvahiClient *client = avahi_client_new(
        avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
    Lookup lookup;
    if (client) {
        const QByteArray name = hostName.toUtf8();
        AvahiHostNameResolver *resolver
            = avahi_host_name_resolver_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                name.constData(), AVAHI_PROTO_INET, AvahiLookupFlags(0), onHostName, &lookup);
        const QDeadlineTimer deadline(timeoutMs);
        // Each pass may sleep only for the time left, since one call can need several passes
        // before its answer comes.
        while (resolver && !lookup.finished && !deadline.hasExpired()) {
            if (avahi_simple_poll_iterate(poll, int(deadline.remainingTime())) != 0)
                break;
        }
        // Freeing the client frees its resolver.
        avahi_client_free(client);
    }
    avahi_simple_poll_free(poll);
    return lookup.address;
}

} // namespace MDNSHostLookup
