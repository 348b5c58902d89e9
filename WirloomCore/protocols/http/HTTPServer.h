#pragma once

#include "protocols/http/HTTPRequest.h"
#include "protocols/http/HTTPResponse.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class HTTPServerWorker;
struct HTTPResponseGate;

// A small HTTP/1.1 server on 127.0.0.1: one request per connection, handed to one handler, one
// answer written back, then the connection closes. It runs on its own thread, named
// "Wirloom.HTTPServer"; start, stop and destruction belong to the thread that created it.
class HTTPServer {
public:
    // Delivers the answer to one request; callable once, from any thread, at any time later.
    using Responder = std::function<void(const HTTPResponse &)>;
    // Called on the server's thread for each request. It must return promptly and answer later
    // through the responder (typically after a hop to the main thread).
    using Handler = std::function<void(const HTTPRequest &, Responder)>;

    explicit HTTPServer(Handler handler);
    ~HTTPServer();
    HTTPServer(const HTTPServer &) = delete;
    HTTPServer &operator=(const HTTPServer &) = delete;

    // Listens on 127.0.0.1 at `port` (0: any free port), replacing an earlier listener. Waits at
    // most 2 s. On failure the server is left without a listener and `port()` keeps its value.
    bool start(quint16 port);
    // Listens at `port`, or at a port of the system's choosing when that one cannot be bound,
    // without waiting: the listener is bound on the server's thread, and `done` runs later on the
    // main thread with the bound port, none when neither could be bound (no listener then). It
    // does not run once `context` is gone.
    void startInBackground(
        quint16 port, QObject *context, std::function<void(std::optional<quint16>)> done);
    // Stops listening; connections already accepted still get their answers.
    void stop();
    // The port bound by the last successful start; 0 before.
    quint16 port() const { return m_port.load(); }

private:
    bool runOnServerThread(std::function<void()> task);

    QThread m_thread;
    HTTPServerWorker *m_worker = nullptr;
    std::shared_ptr<HTTPResponseGate> m_gate;
    std::atomic<quint16> m_port { 0 };
};
