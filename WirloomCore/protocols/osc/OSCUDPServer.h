#pragma once

#include "protocols/osc/OSCCodec.h"

#include <QString>
#include <functional>
#include <memory>

// Receives OSC over UDP/IPv4 on one port of every interface, on the thread that starts it, which
// must run a Qt event loop: the loop watches the socket, and each wake reads every waiting
// datagram in batches (recvmmsg). A stream therefore costs one wake per batch of datagrams and no
// hand-off between threads; while the thread is busy, datagrams wait in the socket's enlarged
// receive buffer. The socket is also read between the events of a long turn of the loop
// (UrgentReads), where the program's application object serves it. Start, stop and destroy it on
// that thread.
class OSCUDPServer {
public:
    using Handler = std::function<void(const OSCCodec::Message &)>;

    OSCUDPServer(quint16 port, Handler handler);
    ~OSCUDPServer();
    OSCUDPServer(const OSCUDPServer &) = delete;
    OSCUDPServer &operator=(const OSCUDPServer &) = delete;

    // Called after the last message of each batch read, so that work that can wait for the end of
    // a batch is done once per batch. What the handlers send in a batch goes out together at its
    // end (OSCFastSender::Batch).
    void setBatchEndHandler(std::function<void()> handler);
    // Lets the socket be read within widget work too (UrgentReads::Moment::withinWidgetWork), not
    // only between events; the handlers must then keep to what that allows. Set before start().
    void setReadWithinWidgetWork(bool readWithinWidgetWork)
    {
        m_readWithinWidgetWork = readWithinWidgetWork;
    }

    // Binds and starts receiving. True when running (also when it already was); false when the
    // socket cannot be created or bound, notably when another socket holds the port. Port 0 lets
    // the system choose; `port()` then reports the port bound.
    bool start();
    // Stops receiving and frees the port before returning; no message is handed over after it,
    // also when the handler itself stops the server. Harmless when stopped.
    void stop();

    quint16 port() const { return m_port; }
    bool isRunning() const { return m_socket != nullptr; }

    static void send(const OSCCodec::Message &message, const QString &host, quint16 port);

private:
    struct Socket;

    quint16 m_port;
    const Handler m_handler;
    std::function<void()> m_batchEndHandler;
    bool m_readWithinWidgetWork = false;
    std::shared_ptr<Socket> m_socket;
    // This socket's entry in the thread's UrgentReads while running.
    int m_urgentRead = 0;
};
