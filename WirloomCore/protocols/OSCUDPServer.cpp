#include "OSCUDPServer.h"

#include "OSCFastSender.h"

#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Longer datagrams are cut to this size by the socket layer.
constexpr size_t datagramBufferSize = 8192;
// The default receive buffer (about 200 KB) overflows under bursts of small datagrams; the
// kernel caps the request at its configured maximum.
constexpr int requestedReceiveBuffer = 8 * 1024 * 1024;

} // namespace

struct OSCUDPServer::Loop {
    int socketFD = -1;
    // Written by stop() so that the blocked poll returns at once.
    int wakeFD = -1;
    std::atomic<bool> stopping = false;
    std::thread thread;

    ~Loop()
    {
        if (socketFD >= 0)
            ::close(socketFD);
        if (wakeFD >= 0)
            ::close(wakeFD);
    }

    void requestStop()
    {
        stopping = true;
        const quint64 one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFD, &one, sizeof one);
    }

    void run(const Handler &handler)
    {
        std::array<char, datagramBufferSize> buffer {};
        pollfd watched[2] = { { socketFD, POLLIN, 0 }, { wakeFD, POLLIN, 0 } };
        while (!stopping) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (watched[1].revents != 0 || !drain(handler, buffer))
                return;
        }
    }

    // Reads every waiting datagram. False when the socket failed.
    bool drain(const Handler &handler, std::array<char, datagramBufferSize> &buffer)
    {
        while (!stopping) {
            const ssize_t size = ::recv(socketFD, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (size > 0) {
                for (const OSCCodec::Message &message :
                    OSCCodec::decode(QByteArrayView(buffer.data(), size)))
                    handler(message);
            } else if (size < 0 && errno != EINTR) {
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
        }
        return true;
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

bool OSCUDPServer::start()
{
    std::lock_guard guard(m_lock);
    if (m_loop)
        return true;
    auto loop = std::make_shared<Loop>();
    loop->socketFD = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (loop->socketFD < 0)
        return false;
    ::setsockopt(loop->socketFD, SOL_SOCKET, SO_RCVBUF, &requestedReceiveBuffer,
        sizeof requestedReceiveBuffer);
    // No SO_REUSEADDR/SO_REUSEPORT: with them another program could bind the same port and take
    // our datagrams; a port in use must fail here so that the caller can fall back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    if (::bind(loop->socketFD, reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::getsockname(loop->socketFD, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    loop->wakeFD = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (loop->wakeFD < 0)
        return false;
    m_port = ntohs(address.sin_port);
    loop->thread = std::thread([loop, handler = m_handler] { loop->run(handler); });
    pthread_setname_np(loop->thread.native_handle(), "wirloom-osc-rx");
    m_loop = std::move(loop);
    m_running = true;
    return true;
}

void OSCUDPServer::stop()
{
    std::lock_guard guard(m_lock);
    if (!m_loop)
        return;
    m_running = false;
    m_loop->requestStop();
    // A handler that stops its own server cannot wait for itself; its loop ends when it returns.
    if (m_loop->thread.get_id() == std::this_thread::get_id())
        m_loop->thread.detach();
    else
        m_loop->thread.join();
    m_loop.reset();
}

quint16 OSCUDPServer::port() const
{
    return m_port;
}

bool OSCUDPServer::isRunning() const
{
    return m_running;
}

void OSCUDPServer::send(const OSCCodec::Message &message, const QString &host, quint16 port)
{
    OSCFastSender::shared().send(message, host, port);
}
