#include "protocols/osc/OSCFastSender.h"

#include "protocols/oscquery/MDNSHostTable.h"

#include <QHash>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netdb.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Key = std::pair<QString, quint16>;

// A name that did not resolve is not asked again before this, so that a wrong host name does
// not turn every send into a lookup.
constexpr auto failureLifetime = std::chrono::seconds(5);
// Datagrams held for one destination while its name is being resolved.
constexpr qsizetype maxHeldDatagrams = 64;

struct Destination {
    enum class Status { unknown, pending, resolved, failed };
    Status status = Status::unknown;
    sockaddr_in address {};
    Clock::time_point failedAt;
    QList<QByteArray> held;
};

sockaddr_in socketAddress(in_addr address, quint16 port)
{
    sockaddr_in result {};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr = address;
    return result;
}

QString effectiveHost(const QString &host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    return trimmed;
}

// Dotted IPv4 addresses need no lookup and are answered on the caller's thread.
std::optional<in_addr> literalAddress(const QString &host)
{
    in_addr address {};
    if (inet_pton(AF_INET, effectiveHost(host).toUtf8().constData(), &address) == 1)
        return address;
    return std::nullopt;
}

// Datagrams a batch holds before it sends them anyway, so that the first waits only so long.
constexpr size_t batchCapacity = 64;

struct QueuedDatagram {
    // Keeps the sender's socket open until the datagram is out.
    std::shared_ptr<const void> owner;
    int socketFD = -1;
    sockaddr_in address {};
    QByteArray bytes;
};

// The open batches of one thread and what they hold.
struct ThreadBatch {
    int depth = 0;
    std::vector<QueuedDatagram> queued;
};
thread_local ThreadBatch threadBatch;

// Sends queued[from, to), which share one socket, with as few system calls as the kernel allows.
void sendRun(std::vector<QueuedDatagram> &queued, size_t from, size_t to)
{
    std::vector<iovec> vectors(to - from);
    std::vector<mmsghdr> headers(to - from);
    for (size_t index = 0; index < to - from; ++index) {
        QueuedDatagram &datagram = queued[from + index];
        vectors[index] = { datagram.bytes.data(), static_cast<size_t>(datagram.bytes.size()) };
        headers[index].msg_hdr.msg_name = &datagram.address;
        headers[index].msg_hdr.msg_namelen = sizeof datagram.address;
        headers[index].msg_hdr.msg_iov = &vectors[index];
        headers[index].msg_hdr.msg_iovlen = 1;
    }
    const int socketFD = queued[from].socketFD;
    for (size_t sent = 0; sent < headers.size();) {
        const int count = ::sendmmsg(socketFD, headers.data() + sent,
            static_cast<unsigned int>(headers.size() - sent), MSG_NOSIGNAL);
        // A datagram the kernel refuses is dropped, as a single send would drop it.
        sent += count > 0 ? static_cast<size_t>(count) : 1;
    }
}

void flushThreadBatch()
{
    std::vector<QueuedDatagram> &queued = threadBatch.queued;
    for (size_t from = 0; from < queued.size();) {
        size_t to = from + 1;
        while (to < queued.size() && queued[to].socketFD == queued[from].socketFD)
            ++to;
        sendRun(queued, from, to);
        from = to;
    }
    queued.clear();
}

void sendDatagram(int socketFD, const QByteArray &datagram, const sockaddr_in &address)
{
    // MSG_NOSIGNAL: a send must never raise a signal. Failures are dropped by design.
    ::sendto(socketFD, datagram.constData(), static_cast<size_t>(datagram.size()), MSG_NOSIGNAL,
        reinterpret_cast<const sockaddr *>(&address), sizeof address);
}

} // namespace

struct OSCFastSender::State {
    std::mutex lock;
    std::condition_variable wake;
    int socketFD = -1;
    QHash<Key, Destination> destinations;
    std::deque<Key> lookups;
    bool stopping = false;
    Resolver resolver;

    ~State()
    {
        if (socketFD >= 0)
            ::close(socketFD);
    }

    std::optional<sockaddr_in> addressFor(const Key &key, const QByteArray &datagram);
    std::optional<sockaddr_in> holdForLookup(
        const Key &key, Destination &destination, const QByteArray &datagram);
    void resolveLoop();
    void finishLookup(const Key &key, std::optional<in_addr> address);
};

// The address to send to now, or none when the datagram is held for a lookup or dropped.
std::optional<sockaddr_in> OSCFastSender::State::addressFor(
    const Key &key, const QByteArray &datagram)
{
    std::unique_lock guard(lock);
    const auto found = destinations.constFind(key);
    if (found != destinations.cend() && found->status == Destination::Status::resolved)
        return found->address;
    guard.unlock();
    const auto literal = literalAddress(key.first);
    guard.lock();
    Destination &destination = destinations[key];
    if (literal) {
        destination.status = Destination::Status::resolved;
        destination.address = socketAddress(*literal, key.second);
    }
    return holdForLookup(key, destination, datagram);
}

// Called with the lock held.
std::optional<sockaddr_in> OSCFastSender::State::holdForLookup(
    const Key &key, Destination &destination, const QByteArray &datagram)
{
    switch (destination.status) {
    case Destination::Status::resolved:
        return destination.address;
    case Destination::Status::failed:
        if (Clock::now() - destination.failedAt < failureLifetime)
            return std::nullopt;
        [[fallthrough]];
    case Destination::Status::unknown:
        destination.status = Destination::Status::pending;
        lookups.push_back(key);
        wake.notify_one();
        [[fallthrough]];
    case Destination::Status::pending:
        if (destination.held.size() < maxHeldDatagrams)
            destination.held.append(datagram);
        return std::nullopt;
    }
    return std::nullopt;
}

void OSCFastSender::State::resolveLoop()
{
    pthread_setname_np(pthread_self(), "wirloom-resolve");
    std::unique_lock guard(lock);
    while (true) {
        wake.wait(guard, [this] { return stopping || !lookups.empty(); });
        if (stopping)
            return;
        const Key key = lookups.front();
        lookups.pop_front();
        guard.unlock();
        const auto address = resolver(effectiveHost(key.first));
        finishLookup(key, address);
        guard.lock();
    }
}

void OSCFastSender::State::finishLookup(const Key &key, std::optional<in_addr> address)
{
    QList<QByteArray> held;
    sockaddr_in target {};
    {
        std::lock_guard guard(lock);
        Destination &destination = destinations[key];
        held.swap(destination.held);
        if (address) {
            destination.status = Destination::Status::resolved;
            destination.address = target = socketAddress(*address, key.second);
        } else {
            destination.status = Destination::Status::failed;
            destination.failedAt = Clock::now();
        }
    }
    if (!address)
        return;
    for (const QByteArray &datagram : held)
        sendDatagram(socketFD, datagram, target);
}

OSCFastSender::OSCFastSender(Resolver resolver)
    : m_state(std::make_shared<State>())
{
    m_state->resolver = std::move(resolver);
    m_state->socketFD = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    // Detached: a lookup may hang for many seconds, which must not hold up the process's exit.
    // The thread keeps the state alive until it ends.
    std::thread([state = m_state] { state->resolveLoop(); }).detach();
}

OSCFastSender::~OSCFastSender()
{
    {
        std::lock_guard guard(m_state->lock);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
}

OSCFastSender::Batch::Batch()
{
    ++threadBatch.depth;
}

OSCFastSender::Batch::~Batch()
{
    if (--threadBatch.depth == 0)
        flushThreadBatch();
}

OSCFastSender &OSCFastSender::shared()
{
    // Never destroyed: threads may still send while the process exits.
    static OSCFastSender *const sender = new OSCFastSender;
    return *sender;
}

std::optional<in_addr> OSCFastSender::systemResolver(const QString &host)
{
    if (const auto literal = literalAddress(host))
        return literal;
    // ".local" names come from discovery and need not resolve through the system resolver.
    if (const auto local = MDNSHostTable::resolveIPv4(effectiveHost(host))) {
        in_addr address {};
        address.s_addr = htonl(local->toIPv4Address());
        return address;
    }
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *results = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &results) != 0 || !results)
        return std::nullopt;
    std::optional<in_addr> address;
    if (results->ai_addr && results->ai_family == AF_INET)
        address = reinterpret_cast<const sockaddr_in *>(results->ai_addr)->sin_addr;
    freeaddrinfo(results);
    return address;
}

void OSCFastSender::send(const OSCCodec::Message &message, const QString &host, quint16 port)
{
    if (m_state->socketFD < 0)
        return;
    const QByteArray datagram = OSCCodec::encode(message);
    const auto address = m_state->addressFor(Key(host, port), datagram);
    if (!address)
        return;
    if (threadBatch.depth == 0) {
        sendDatagram(m_state->socketFD, datagram, *address);
        return;
    }
    threadBatch.queued.push_back(QueuedDatagram { m_state, m_state->socketFD, *address, datagram });
    if (threadBatch.queued.size() >= batchCapacity)
        flushThreadBatch();
}
