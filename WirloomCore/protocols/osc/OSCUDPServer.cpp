#include "protocols/osc/OSCUDPServer.h"

#include "protocols/osc/OSCFastSender.h"
#include "protocols/osc/UrgentReads.h"

#include <QScopeGuard>
#include <QSocketNotifier>
#include <QtGlobal>
#include <array>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Room for the largest datagram UDP carries (65,507 bytes of payload over IPv4), so that no OSC
// message arrives cut: 32 slots make 2 MiB per socket.
constexpr size_t datagramBufferSize = 64 * 1024;
// Datagrams read by one system call.
constexpr unsigned int batchSize = 32;
// Datagrams read in one wake before the event loop gets its turn again (the socket stays ready, so
// the next wake follows at once): timers and the other sockets are never starved by a flood.
constexpr int datagramsPerWake = 256;
// The default receive buffer (about 200 KB) overflows under bursts of small datagrams; the
// kernel caps the request at its configured maximum.
constexpr int requestedReceiveBuffer = 8 * 1024 * 1024;

} // namespace

struct OSCUDPServer::Socket {
    Handler handler;
    std::function<void()> batchEnd;
    int fd = -1;
    bool stopped = false;
    // Set while reading: a handler that leads to a repaint or a sheet's show may find this socket
    // served again within that widget work, and the batch being handed over lives in the buffers
    // a read refills.
    bool reading = false;
    QSocketNotifier *notifier = nullptr;
    // Left uninitialised: the kernel writes only what arrives, so small datagrams touch only the
    // first page of each slot.
    std::unique_ptr<char[]> buffers
        = std::make_unique_for_overwrite<char[]>(batchSize * datagramBufferSize);
    std::array<iovec, batchSize> vectors {};
    std::array<mmsghdr, batchSize> headers {};

    Socket()
    {
        for (unsigned int index = 0; index < batchSize; ++index) {
            vectors[index] = { buffers.get() + index * datagramBufferSize, datagramBufferSize };
            headers[index].msg_hdr.msg_iov = &vectors[index];
            headers[index].msg_hdr.msg_iovlen = 1;
        }
    }
    ~Socket() { close(); }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    void close()
    {
        stopped = true;
        if (notifier) {
            notifier->setEnabled(false);
            // Deleting the notifier while it is delivering is undefined; the loop deletes it later.
            notifier->deleteLater();
            notifier = nullptr;
        }
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // Reads up to one batch; the number of datagrams, 0 when none waits or the socket failed.
    int readBatch()
    {
        const int count = ::recvmmsg(fd, headers.data(), batchSize, MSG_DONTWAIT, nullptr);
        return count > 0 ? count : 0;
    }

    // A datagram the socket layer had to cut (MSG_TRUNC) is never handed over: routed, its
    // arguments would go out wrong or missing as if they were whole.
    bool wasCut(int index) const { return (headers[index].msg_hdr.msg_flags & MSG_TRUNC) != 0; }

    QByteArrayView datagram(int index) const
    {
        return QByteArrayView(buffers.get() + index * datagramBufferSize,
            static_cast<qsizetype>(headers[index].msg_len));
    }

    // Reads and hands over what waits, batch by batch; whatever the handlers send goes out at the
    // end of each batch. The caller keeps this object alive: a handler may stop the server.
    void readWaiting()
    {
        if (reading)
            return;
        reading = true;
        const auto done = qScopeGuard([this] { reading = false; });
        for (int read = 0; !stopped && read < datagramsPerWake;) {
            const int count = readBatch();
            if (count == 0)
                return;
            const OSCFastSender::Batch sends;
            for (int index = 0; index < count && !stopped; ++index) {
                if (wasCut(index))
                    qWarning("OSC: dropped a datagram longer than %zu bytes", datagramBufferSize);
                else
                    handOver(datagram(index));
            }
            if (!stopped && batchEnd)
                batchEnd();
            // A short batch emptied the socket: asking again would most likely find nothing.
            if (count < static_cast<int>(batchSize))
                return;
            read += count;
        }
    }

    void handOver(QByteArrayView packet)
    {
        for (const OSCCodec::Message &message : OSCCodec::decode(packet)) {
            if (stopped)
                return;
            handler(message);
        }
    }
};

OSCUDPServer::OSCUDPServer(quint16 port, Handler handler)
    : m_port(port)
    , m_handler(std::move(handler))
{
}

OSCUDPServer::~OSCUDPServer()
{
    stop();
}

void OSCUDPServer::setBatchEndHandler(std::function<void()> handler)
{
    m_batchEndHandler = std::move(handler);
    if (m_socket)
        m_socket->batchEnd = m_batchEndHandler;
}

bool OSCUDPServer::start()
{
    if (m_socket)
        return true;
    auto socket = std::make_shared<Socket>();
    socket->handler = m_handler;
    socket->batchEnd = m_batchEndHandler;
    socket->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
    if (socket->fd < 0)
        return false;
    ::setsockopt(
        socket->fd, SOL_SOCKET, SO_RCVBUF, &requestedReceiveBuffer, sizeof requestedReceiveBuffer);
    // No SO_REUSEADDR/SO_REUSEPORT: with them another program could bind the same port and take
    // our datagrams; a port in use must fail here so that the caller can fall back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    if (::bind(socket->fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::getsockname(socket->fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    socket->notifier = new QSocketNotifier(socket->fd, QSocketNotifier::Read);
    // The socket, not this object, is captured: a handler may stop or even destroy the server.
    const auto readWaiting = [weak = std::weak_ptr<Socket>(socket)] {
        if (const std::shared_ptr<Socket> alive = weak.lock())
            alive->readWaiting();
    };
    QObject::connect(socket->notifier, &QSocketNotifier::activated, readWaiting);
    m_urgentRead = UrgentReads::add(readWaiting,
        m_readWithinWidgetWork ? UrgentReads::Moment::withinWidgetWork
                               : UrgentReads::Moment::betweenEvents);
    m_socket = std::move(socket);
    return true;
}

void OSCUDPServer::stop()
{
    if (!m_socket)
        return;
    UrgentReads::remove(m_urgentRead);
    m_socket->close();
    m_socket.reset();
}

void OSCUDPServer::send(const OSCCodec::Message &message, const QString &host, quint16 port)
{
    OSCFastSender::shared().send(message, host, port);
}
