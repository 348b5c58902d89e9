#pragma once

#include "OSCCodec.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Receives OSC over UDP/IPv4 on one port of every interface. Each decoded message is handed to
// the handler on the server's own receive thread, in arrival order.
class OSCUDPServer {
public:
    using Handler = std::function<void(const OSCCodec::Message &)>;

    OSCUDPServer(quint16 port, Handler handler);
    ~OSCUDPServer();
    OSCUDPServer(const OSCUDPServer &) = delete;
    OSCUDPServer &operator=(const OSCUDPServer &) = delete;

    // Binds and starts receiving. True when running (also when it already was); false when the
    // socket cannot be created or bound, notably when another socket holds the port. Port 0 lets
    // the system choose; `port()` then reports the port bound.
    bool start();
    // Ends the receive thread and frees the port before returning. Harmless when stopped.
    void stop();

    quint16 port() const;
    bool isRunning() const;

    static void send(const OSCCodec::Message &message, const QString &host, quint16 port);

private:
    struct Loop;

    // Serialises start and stop; the handler may read port() and isRunning() meanwhile.
    std::mutex m_lock;
    std::atomic<quint16> m_port;
    std::atomic<bool> m_running = false;
    std::shared_ptr<Loop> m_loop;
    const Handler m_handler;
};
