#pragma once

#include "protocols/osc/OSCCodec.h"

#include <QString>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <optional>

// The process-wide OSC sender: one unconnected UDP socket and a cache of resolved destinations.
// `send` may be called from any thread and never waits for a name lookup: names are resolved on
// the sender's own thread, and the datagrams sent meanwhile are held until the answer arrives.
class OSCFastSender {
public:
    // Turns a host name into an IPv4 address; may block. Tests replace it.
    using Resolver = std::function<std::optional<in_addr>(const QString &host)>;

    explicit OSCFastSender(Resolver resolver = systemResolver);
    ~OSCFastSender();
    OSCFastSender(const OSCFastSender &) = delete;
    OSCFastSender &operator=(const OSCFastSender &) = delete;

    static OSCFastSender &shared();

    // While a batch is open on a thread, that thread's sends queue up and go out together, in
    // order, when its outermost batch closes (or once 64 wait): a wake that routes many messages
    // pays for one system call instead of one per message.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // Sends one datagram to host:port, or nothing when the host cannot be resolved. The empty
    // host and "localhost" mean 127.0.0.1.
    void send(const OSCCodec::Message &message, const QString &host, quint16 port);

    static std::optional<in_addr> systemResolver(const QString &host);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
