/*
 * Answers HTTP requests from a table of scripted responses, on a thread that runs its own event
 * loop. The listening server and its sockets live on that thread, while tests call in from others,
 * so the table and the request log are shared under m_lock. Each connection collects bytes until
 * the head is complete, logs the request, looks up its path and sends one answer after the
 * scripted delay.
 */
#include "ScriptedHTTPServer.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace {
// The request line and headers, once the head is complete; bodies are not read.
std::optional<ScriptedHTTPServer::Request> parseHead(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. From "GET /a?b=1
    // HTTP/1.1" the path is "/a?b=1": the query stays, and must be part of the scripted path to
    // match.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    ScriptedHTTPServer::Request request;
    request.receivedAt = std::chrono::steady_clock::now();
    request.path = QString::fromUtf8(requestLine.value(1));
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(
                line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return request;
}

QByteArray headOf(const ScriptedHTTPServer::Response &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // The announced length is that of the whole body, even when stallAfterBytes cuts it short, so
    // a stalled client keeps waiting for the rest.
    if (response.announceLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}
} // namespace

ScriptedHTTPServer::ScriptedHTTPServer()
{
    m_context.moveToThread(&m_thread);
    m_thread.start();
    // The blocking call makes the constructor wait until the server listens and m_port is set. The
    // server is created inside the call so that it belongs to m_thread.
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            auto *server = new QTcpServer(&m_context);
            server->listen(QHostAddress::LocalHost, 0);
            m_port = server->serverPort();
            QObject::connect(
                server, &QTcpServer::newConnection, server, [this, server] { accept(*server); });
        },
        Qt::BlockingQueuedConnection);
}

ScriptedHTTPServer::~ScriptedHTTPServer()
{
    // Must come before quit(), since the call needs the thread's event loop. Deleting the server
    // on its own thread also deletes the sockets, which are its children.
    QMetaObject::invokeMethod(
        &m_context, [this] { qDeleteAll(m_context.children()); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString ScriptedHTTPServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void ScriptedHTTPServer::serve(const QString &path, const Response &response)
{
    QMutexLocker locker(&m_lock);
    m_responses.insert(path, response);
}

QList<ScriptedHTTPServer::Request> ScriptedHTTPServer::requests() const
{
    QMutexLocker locker(&m_lock);
    return m_requests;
}

int ScriptedHTTPServer::requestCount(const QString &path) const
{
    QMutexLocker locker(&m_lock);
    return int(std::count_if(m_requests.begin(), m_requests.end(),
        [&](const Request &request) { return request.path == path; }));
}

void ScriptedHTTPServer::accept(QTcpServer &server)
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A head may arrive in several pieces, so the bytes gathered so far are kept on the
            // socket itself.
            socket->setProperty("head", socket->property("head").toByteArray() + socket->readAll());
            if (socket->property("answered").toBool())
                return;
            if (const auto request = parseHead(socket->property("head").toByteArray())) {
                // Set before answering, so that data arriving later, such as a body, does not
                // cause a second answer.
                socket->setProperty("answered", true);
                sendAnswer(socket, *request);
            }
        });
    }
}

void ScriptedHTTPServer::sendAnswer(QTcpSocket *socket, const Request &request)
{
    Response response;
    response.status = 404;
    {
        // The request is logged before anything is sent, so a client that has its answer is
        // already counted. The response is copied out, and a later serve() does not change an
        // answer waiting for its delay.
        QMutexLocker locker(&m_lock);
        m_requests.append(request);
        response = m_responses.value(request.path, response);
    }
    // With the socket as context, the timer is dropped if the socket is deleted first.
    QTimer::singleShot(response.delayMs, socket, [socket, response] {
        if (response.stallAfterBytes >= 0) {
            socket->write(headOf(response) + response.body.left(response.stallAfterBytes));
            return;
        }
        socket->write(headOf(response) + response.body);
        // Bytes still waiting to be written are sent before the connection closes.
        socket->disconnectFromHost();
    });
}
