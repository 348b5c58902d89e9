/*
 * Browses for OSCQuery services through Avahi and reports them to the discovery object. Avahi's
 * poll thread runs the callbacks: a browser event creates or erases a service entry, an entry's
 * resolver supplies host and port, and the result is posted as a queued call. Addresses go
 * directly into MDNSHostTable. Each start() takes a new generation number, which lets
 * notifications still queued from an earlier session be discarded. When the daemon disconnects,
 * the session reports its services removed and builds a new client.
 */
#include "protocols/oscquery/MDNSOSCQueryDiscovery.h"

#include "model/Localization.h"
#include "protocols/oscquery/MDNSHostTable.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>
#include <cstdio>
#include <map>
#include <net/if.h>
#include <tuple>

namespace {

const char *const serviceType = "_oscjson._tcp";
const char *const serviceDomain = "local";
// A service that has not resolved by then is dropped silently.
constexpr unsigned resolveTimeoutMs = 4000;

void sayUnavailableOnce(const QString &reason)
{
    // One flag for the whole process: only the first reason is printed, even across restarts of
    // discovery, and the atomic exchange lets just one thread through.
    static std::atomic<bool> said = false;
    if (said.exchange(true))
        return;
    const QString text = L(QStringLiteral("Wirloom : découverte OSCQuery indisponible (%1)."),
        QStringLiteral("Wirloom: OSCQuery discovery unavailable (%1)."))
                             .arg(reason);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// One announcement: a service name on one interface and protocol.
struct ServiceKey {
    AvahiIfIndex interface;
    AvahiProtocol protocol;
    QString name;
    QString domain;

    // Compares all four fields, so one name seen on two interfaces, or over IPv4 and IPv6, makes
    // separate entries.
    bool operator<(const ServiceKey &other) const
    {
        return std::tie(interface, protocol, name, domain)
            < std::tie(other.interface, other.protocol, other.name, other.domain);
    }
};

QHostAddress hostAddress(const AvahiAddress &address, AvahiIfIndex interface)
{
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, &address);
    QHostAddress parsed(QString::fromLatin1(text));
    char interfaceName[IF_NAMESIZE] = {};
    // A link-local IPv6 address is ambiguous without its interface: fe80::1 found on eth0 becomes
    // fe80::1%eth0. If the index has no name any more, the address is kept without a scope.
    if (parsed.protocol() == QAbstractSocket::IPv6Protocol && parsed.isLinkLocal()
        && if_indextoname(unsigned(interface), interfaceName)) {
        parsed.setScopeId(QString::fromLatin1(interfaceName));
    }
    return parsed;
}

} // namespace

struct AvahiServiceEntry;

// Everything Avahi-side for one start..stop. Its callbacks run on Avahi's poll thread, which
// owns `services`, `client` and `browser` once started; they only record addresses and post
// notifications to the main thread.
struct AvahiBrowseSession {
    QPointer<MDNSOSCQueryDiscovery> owner;
    // Copied from the owner at start and sent along with each notification, to be compared on
    // delivery.
    quint64 generation = 0;
    AvahiThreadedPoll *poll = nullptr;
    AvahiClient *client = nullptr;
    AvahiServiceBrowser *browser = nullptr;
    std::map<ServiceKey, std::unique_ptr<AvahiServiceEntry>> services;

    ~AvahiBrowseSession();
    // The client waits for the daemon when it is not running (yet, or again).
    bool connect();
    void browse(AvahiClient *connected);
    void disconnected();
    // Queues a call for the owner's thread; it does not wait for the call to run.
    void post(std::function<void(MDNSOSCQueryDiscovery &)> notification) const;
    void found(const ServiceKey &key);
    void resolved(const QString &name, const QString &host, quint16 port) const;
    void removed(const ServiceKey &key);
};

// One announced service and its resolution. Avahi holds a raw pointer to the entry as callback
// data, so it lives on the heap behind a unique_ptr and must not be copied. It has to be destroyed
// before the session's client, which also owns the resolver.
struct AvahiServiceEntry {
    AvahiBrowseSession *session = nullptr;
    ServiceKey key;
    AvahiServiceResolver *resolver = nullptr;
    AvahiTimeout *deadline = nullptr;

    ~AvahiServiceEntry()
    {
        cancelDeadline();
        if (resolver)
            avahi_service_resolver_free(resolver);
    }

    void cancelDeadline()
    {
        // The poll's own function frees the timeout, so session->poll must still exist here.
        if (deadline)
            avahi_threaded_poll_get(session->poll)->timeout_free(deadline);
        deadline = nullptr;
    }

    // Ends the attempt but leaves the entry in `services`, where it still counts as an
    // announcement until the browser reports its removal. The null pointer keeps the destructor
    // from freeing the resolver again.
    void stopResolving()
    {
        cancelDeadline();
        if (resolver)
            avahi_service_resolver_free(resolver);
        resolver = nullptr;
    }
};

namespace {

void onResolveDeadline(AvahiTimeout *, void *userdata)
{
    static_cast<AvahiServiceEntry *>(userdata)->stopResolving();
}

void onResolve(AvahiServiceResolver *, AvahiIfIndex interface, AvahiProtocol,
    AvahiResolverEvent event, const char *name, const char *, const char *, const char *hostName,
    const AvahiAddress *address, uint16_t port, AvahiStringList *, AvahiLookupResultFlags,
    void *userdata)
{
    auto *entry = static_cast<AvahiServiceEntry *>(userdata);
    if (event != AVAHI_RESOLVER_FOUND) {
        entry->stopResolving();
        return;
    }
    // The resolver is kept after a success, so Avahi can report later changes through it; a
    // deadline left running would free it.
    entry->cancelDeadline();
    QString host = QString::fromUtf8(hostName ? hostName : "");
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty() || port < 1)
        return;
    // Recorded before the notification is posted, so the address is already in the table when the
    // owner learns of the host. Without an address the service is still reported by host name.
    if (address)
        MDNSHostTable::record(host, hostAddress(*address, interface));
    const QString serviceName = QString::fromUtf8(name);
    entry->session->resolved(serviceName, host, port);
}

void onBrowse(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
    AvahiBrowserEvent event, const char *name, const char *, const char *domain,
    AvahiLookupResultFlags, void *userdata)
{
    auto *session = static_cast<AvahiBrowseSession *>(userdata);
    if (event == AVAHI_BROWSER_FAILURE) {
        sayUnavailableOnce(QString::fromUtf8(avahi_strerror(avahi_client_errno(session->client))));
        return;
    }
    // The remaining events, such as the end of the cached results, announce no change to a
    // service.
    if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE)
        return;
    const ServiceKey key { interface, protocol, QString::fromUtf8(name),
        QString::fromUtf8(domain) };
    if (event == AVAHI_BROWSER_NEW)
        session->found(key);
    else
        session->removed(key);
}

void onReconnect(AvahiTimeout *timeout, void *userdata)
{
    auto *session = static_cast<AvahiBrowseSession *>(userdata);
    // An Avahi timeout stays allocated after it fires, so this one-shot is freed here, before the
    // session replaces its client.
    avahi_threaded_poll_get(session->poll)->timeout_free(timeout);
    session->disconnected();
}

void onClientState(AvahiClient *client, AvahiClientState state, void *userdata)
{
    auto *session = static_cast<AvahiBrowseSession *>(userdata);
    switch (state) {
    // The daemon can be reached in all three states, even while it registers or settles its own
    // host name, and browsing needs no more than that.
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_RUNNING:
    case AVAHI_CLIENT_S_COLLISION:
        session->browse(client);
        return;
    // Reached when the daemon is not running: the client stays and waits, and browsing begins once
    // a later state reports it.
    case AVAHI_CLIENT_CONNECTING:
        sayUnavailableOnce(QString::fromUtf8(avahi_strerror(AVAHI_ERR_NO_DAEMON)));
        return;
    case AVAHI_CLIENT_FAILURE:
        sayUnavailableOnce(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
        // The daemon went away (it restarted, or stopped). The client is replaced out of its own
        // callback, on the next turn of the poll.
        if (avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED) {
            timeval now {};
            // A delay of zero makes the timeout due immediately, yet it runs from the poll loop,
            // after this callback has returned.
            avahi_elapse_time(&now, 0, 0);
            const AvahiPoll *poll = avahi_threaded_poll_get(session->poll);
            poll->timeout_new(poll, &now, onReconnect, session);
        }
        return;
    }
}

} // namespace

// Stopping the poll comes first because it joins the thread: from then on no callback can touch
// what is freed. The entries go next, since freeing the client would free their resolvers and
// leave them dangling pointers. The poll goes last, because both the entries and the client use
// it.
AvahiBrowseSession::~AvahiBrowseSession()
{
    if (poll)
        avahi_threaded_poll_stop(poll);
    services.clear();
    if (client)
        avahi_client_free(client);
    if (poll)
        avahi_threaded_poll_free(poll);
}

bool AvahiBrowseSession::connect()
{
    int error = 0;
    // Avahi can call onClientState before this returns, when `client` is not yet assigned; that is
    // why browse() takes the connected client as a parameter.
    client = avahi_client_new(
        avahi_threaded_poll_get(poll), AVAHI_CLIENT_NO_FAIL, onClientState, this, &error);
    if (!client)
        sayUnavailableOnce(QString::fromUtf8(avahi_strerror(error)));
    return client != nullptr;
}

void AvahiBrowseSession::browse(AvahiClient *connected)
{
    // Called again when the daemon's own state changes; one browser per connection is enough.
    if (browser)
        return;
    // Unspecified interface and protocol mean all of them, so the same service can be found
    // several times. If creation fails, `browser` stays null and a later state change tries again.
    browser = avahi_service_browser_new(connected, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, serviceType,
        serviceDomain, AvahiLookupFlags(0), onBrowse, this);
    if (!browser)
        sayUnavailableOnce(QString::fromUtf8(avahi_strerror(avahi_client_errno(connected))));
}

// Everything found through the lost connection is gone with it; the new connection finds again
// whatever is still announced.
void AvahiBrowseSession::disconnected()
{
    // Names are gathered before the entries are destroyed, once each: a service seen on three
    // interfaces gives one removal.
    QStringList names;
    for (const auto &[key, entry] : services) {
        if (!names.contains(key.name))
            names.append(key.name);
    }
    // The entries free their resolvers while the client still exists; after avahi_client_free they
    // would free them twice.
    services.clear();
    browser = nullptr;
    // Frees the browser too.
    avahi_client_free(client);
    client = nullptr;
    for (const QString &name : std::as_const(names))
        post([name](MDNSOSCQueryDiscovery &discovery) { discovery.reportRemoved(name); });
    connect();
}

void AvahiBrowseSession::post(std::function<void(MDNSOSCQueryDiscovery &)> notification) const
{
    QPointer<MDNSOSCQueryDiscovery> target = owner;
    const quint64 sentGeneration = generation;
    if (!target)
        return;
    // The generation is checked when the call runs, not when it is queued, because the owner may
    // stop or restart in between.
    QMetaObject::invokeMethod(
        target,
        [target, sentGeneration, notification = std::move(notification)] {
            if (target && target->isCurrentGeneration(sentGeneration))
                notification(*target);
        },
        Qt::QueuedConnection);
}

void AvahiBrowseSession::found(const ServiceKey &key)
{
    // The entry is allocated before the resolver and the deadline are created, since both receive
    // its address; moving the unique_ptr into the map does not change it.
    auto entry = std::make_unique<AvahiServiceEntry>();
    entry->session = this;
    entry->key = key;
    const QByteArray name = key.name.toUtf8();
    const QByteArray domain = key.domain.toUtf8();
    entry->resolver = avahi_service_resolver_new(client, key.interface, key.protocol,
        name.constData(), serviceType, domain.constData(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0),
        onResolve, entry.get());
    if (entry->resolver) {
        timeval when {};
        avahi_elapse_time(&when, resolveTimeoutMs, 0);
        entry->deadline = avahi_threaded_poll_get(poll)->timeout_new(
            avahi_threaded_poll_get(poll), &when, onResolveDeadline, entry.get());
    }
    // Stored even when no resolver could be made, so that removal is tracked all the same. An
    // earlier entry under the same key is destroyed here, along with its resolver and deadline.
    services[key] = std::move(entry);
}

void AvahiBrowseSession::resolved(const QString &name, const QString &host, quint16 port) const
{
    post([name, host, port](
             MDNSOSCQueryDiscovery &discovery) { discovery.reportResolved(name, host, port); });
}

void AvahiBrowseSession::removed(const ServiceKey &key)
{
    services.erase(key);
    // The same service can be announced on several interfaces; it is gone when the last is.
    for (const auto &[other, entry] : services) {
        if (other.name == key.name)
            return;
    }
    const QString name = key.name;
    post([name](MDNSOSCQueryDiscovery &discovery) { discovery.reportRemoved(name); });
}

MDNSOSCQueryDiscovery::MDNSOSCQueryDiscovery() = default;

MDNSOSCQueryDiscovery::~MDNSOSCQueryDiscovery()
{
    stop();
}

void MDNSOSCQueryDiscovery::start()
{
    // Also advances the generation, so the number copied below differs from that of any earlier
    // session.
    stop();
    auto session = std::make_unique<AvahiBrowseSession>();
    session->owner = this;
    session->generation = m_generation;
    session->poll = avahi_threaded_poll_new();
    // The client is created before the poll thread starts, so nothing runs concurrently with it
    // and the poll needs no lock. On an early return the local unique_ptr frees whatever was
    // built, and no session is kept.
    if (!session->poll || !session->connect())
        return;
    if (avahi_threaded_poll_start(session->poll) < 0)
        return;
    m_session = std::move(session);
}

void MDNSOSCQueryDiscovery::stop()
{
    // Advanced before the session ends, so notifications it has already queued carry an old number
    // when they are delivered. Resetting the session then waits for the poll thread to finish.
    ++m_generation;
    m_session.reset();
}
