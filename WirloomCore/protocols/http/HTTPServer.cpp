/*
 * Serves HTTP on the loopback address from one worker thread, with one request and one answer per
 * connection. A connection gathers bytes, the worker has HTTPRequestParser judge them after each
 * read, and a complete request goes to the handler together with a responder. The responder may be
 * called on another thread: through the gate it queues the answer to the worker, which finds the
 * connection by its id. Listener and connections belong to the worker's thread, so starting,
 * stopping and the worker's destruction are posted there as tasks.
 */
#include "protocols/http/HTTPServer.h"

#include "protocols/http/HTTPRequestParser.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// The most a single read takes off a socket.
constexpr qint64 readChunkBytes = 262144;
// A client must complete its request within this time.
constexpr int requestDeadlineMs = 10000;
constexpr int startTimeoutMs = 2000;
} // namespace

// Lets responders reach the worker from any thread for as long as it exists.
struct HTTPResponseGate {
    // Held while a responder tests `worker` and posts to it, and while the destructor clears it,
    // so the worker cannot vanish between the test and the post.
    QMutex mutex;
    HTTPServerWorker *worker = nullptr;
};

// One accepted connection: reading its request, then waiting for and writing its answer.
class HTTPConnection : public QObject {
public:
    HTTPConnection(QTcpSocket *socket, QObject *parent)
        : QObject(parent)
        , m_socket(socket)
    {
        // Takes the socket from the listener that created it, so that deleting the listener leaves
        // accepted connections alive.
        m_socket->setParent(this);
        // Limits what Qt buffers between two reads, so a fast sender is held back by the socket.
        m_socket->setReadBufferSize(readChunkBytes);
        m_deadline.setSingleShot(true);
        m_deadline.start(requestDeadlineMs);
        connect(&m_deadline, &QTimer::timeout, this, &HTTPConnection::closeNow);
    }

    QTcpSocket *socket() const { return m_socket; }
    QByteArray &received() { return m_received; }
    bool isAnswering() const { return m_answering; }

    // `allowedOrigin`: the loopback page that may read the answer, if a page asked.
    void beginAnswering(const QString &allowedOrigin = {})
    {
        m_answering = true;
        m_allowedOrigin = allowedOrigin;
        // The deadline covers only the reading of the request; the handler may take longer.
        m_deadline.stop();
        // Ends all reading for this connection. It must come before the next connect, which it
        // would otherwise undo.
        m_socket->disconnect(this);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    void write(const HTTPResponse &response)
    {
        // If the peer left before `beginAnswering`, no `disconnected` signal will follow, so the
        // connection has to be removed here.
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            closeNow();
            return;
        }
        m_socket->write(response.wireBytes(m_allowedOrigin));
        // Closes once the bytes are out; `disconnected` then removes the connection.
        m_socket->disconnectFromHost();
    }

    void closeNow()
    {
        m_socket->abort();
        // Deferred, because this can run inside a signal of the socket or timer that the
        // connection owns.
        deleteLater();
    }

private:
    QTcpSocket *m_socket;
    QByteArray m_received;
    QTimer m_deadline;
    bool m_answering = false;
    QString m_allowedOrigin;
};

class HTTPServerWorker : public QObject {
public:
    HTTPServerWorker(HTTPServer::Handler handler, std::weak_ptr<HTTPResponseGate> gate)
        : m_handler(std::move(handler))
        , m_gate(std::move(gate))
    {
    }

    std::optional<quint16> listen(quint16 port)
    {
        // A repeated call replaces the listener, even when the new port then cannot be bound.
        close();
        auto *listener = new QTcpServer(this);
        if (!listener->listen(QHostAddress::LocalHost, port)) {
            delete listener;
            return std::nullopt;
        }
        connect(listener, &QTcpServer::newConnection, this, &HTTPServerWorker::accept);
        m_listener = listener;
        return m_listener->serverPort();
    }

    void close()
    {
        delete m_listener;
        m_listener = nullptr;
    }

    void answer(quint64 id, const HTTPResponse &response)
    {
        // Taking the entry out makes a second answer to the same id do nothing. A connection that
        // has already gone gives a null pointer.
        const QPointer<HTTPConnection> connection = m_connections.take(id);
        if (connection)
            connection->write(response);
    }

private:
    void accept()
    {
        // One signal can stand for several waiting connections.
        while (m_listener && m_listener->hasPendingConnections()) {
            QTcpSocket *socket = m_listener->nextPendingConnection();
            // Ids count up and are not reused, so a late answer cannot reach a newer connection.
            const quint64 id = ++m_lastID;
            auto *connection = new HTTPConnection(socket, this);
            m_connections.insert(id, connection);
            connect(
                connection, &QObject::destroyed, this, [this, id] { m_connections.remove(id); });
            connect(socket, &QTcpSocket::readyRead, connection, [this, id] { read(id, false); });
            connect(socket, &QTcpSocket::disconnected, connection, [this, id] { read(id, true); });
            connect(socket, &QTcpSocket::errorOccurred, connection, [this, id] { read(id, true); });
            // Bytes may have arrived before `readyRead` was connected, and no signal would
            // announce them again.
            read(id, false);
        }
    }

    void read(quint64 id, bool ended)
    {
        HTTPConnection *connection = m_connections.value(id);
        // Once a request is being answered, further bytes and signals are ignored.
        if (!connection || connection->isAnswering())
            return;
        QTcpSocket *socket = connection->socket();
        // A socket the peer closed is no longer open: reading it would only print a warning per
        // connection, and a flood of those can block this thread on a full stderr pipe.
        if (socket->isOpen())
            connection->received() += socket->readAll();
        // Checked after the read, so the last bytes of a closing peer still count towards its
        // request.
        ended = ended || socket->state() != QAbstractSocket::ConnectedState;

        using Kind = HTTPRequestParser::Outcome::Kind;
        auto outcome = HTTPRequestParser::parse(connection->received(), ended);
        switch (outcome.kind) {
        case Kind::needMore:
            return;
        case Kind::drop:
            connection->closeNow();
            return;
        case Kind::refuse:
            connection->beginAnswering();
            answer(id, *outcome.refusal);
            return;
        case Kind::complete:
            connection->beginAnswering(outcome.request.origin);
            // Runs on the server thread: a handler that blocks holds up every connection. It can
            // keep the responder and answer later.
            m_handler(outcome.request, responder(id));
            return;
        }
    }

    HTTPServer::Responder responder(quint64 id) const
    {
        // Holds the gate weakly, so a responder that outlives the server does nothing.
        return [gate = m_gate, id](const HTTPResponse &response) {
            const auto shared = gate.lock();
            if (!shared)
                return;
            const QMutexLocker lock(&shared->mutex);
            HTTPServerWorker *worker = shared->worker;
            if (worker) {
                QMetaObject::invokeMethod(
                    worker, [worker, id, response] { worker->answer(id, response); },
                    Qt::QueuedConnection);
            }
        };
    }

    HTTPServer::Handler m_handler;
    std::weak_ptr<HTTPResponseGate> m_gate;
    QPointer<QTcpServer> m_listener;
    QHash<quint64, QPointer<HTTPConnection>> m_connections;
    quint64 m_lastID = 0;
};

HTTPServer::HTTPServer(Handler handler)
    : m_gate(std::make_shared<HTTPResponseGate>())
{
    // Made without a parent, since Qt does not move an object with a parent to another thread.
    m_worker = new HTTPServerWorker(std::move(handler), m_gate);
    m_gate->worker = m_worker;
    m_thread.setObjectName(QStringLiteral("Wirloom.HTTPServer"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

HTTPServer::~HTTPServer()
{
    {
        // Cleared first, so that no responder posts to the worker while it is being deleted.
        const QMutexLocker lock(&m_gate->mutex);
        m_gate->worker = nullptr;
    }
    // The worker and its sockets must go on their own thread.
    HTTPServerWorker *worker = m_worker;
    // Runs after the tasks already queued and waits for them. The server must not be destroyed on
    // its own thread, where this call would wait for itself.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool HTTPServer::runOnServerThread(std::function<void()> task)
{
    // Shared with the task, which may still run and release it after the wait below has given up.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        m_worker,
        [task = std::move(task), done] {
            task();
            done->release();
        },
        Qt::QueuedConnection);
    // False means only that the task did not finish in time; it stays queued.
    return done->tryAcquire(1, startTimeoutMs);
}

bool HTTPServer::start(quint16 port)
{
    auto bound = std::make_shared<std::optional<quint16>>();
    HTTPServerWorker *worker = m_worker;
    if (!runOnServerThread([worker, port, bound] { *bound = worker->listen(port); })) {
        // Too late: make sure the listener does not start after we said it failed.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->close(); }, Qt::QueuedConnection);
        return false;
    }
    // The task ran in time, but the port could not be bound.
    if (!*bound)
        return false;
    // With port 0 this is the port the system chose.
    m_port.store(**bound);
    return true;
}

void HTTPServer::startInBackground(
    quint16 port, QObject *context, std::function<void(std::optional<quint16>)> done)
{
    HTTPServerWorker *worker = m_worker;
    // The destructor waits for the worker's queue, so the port outlives this task.
    std::atomic<quint16> *boundPort = &m_port;
    QMetaObject::invokeMethod(
        worker,
        [worker, port, boundPort, context = QPointer(context), done = std::move(done)] {
            std::optional<quint16> bound = worker->listen(port);
            // A port that cannot be bound is replaced by one the system picks; `done` learns
            // which.
            if (!bound && port != 0)
                bound = worker->listen(0);
            if (bound)
                boundPort->store(*bound);
            // Reports on the application's thread, testing `context` just before the call: if it
            // is gone, `done` is not called.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [context, done, bound] {
                    if (context)
                        done(bound);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void HTTPServer::stop()
{
    HTTPServerWorker *worker = m_worker;
    // Closes only the listener; requests already accepted can still be answered.
    runOnServerThread([worker] { worker->close(); });
}
