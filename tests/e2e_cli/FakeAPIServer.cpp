/*
 * Serves the tests' HTTP clients one fixed status and body. The constructor listens on a free
 * port, and readFrom() gathers each socket's bytes in its "buffer" property until parseRequest()
 * finds a whole request, which is recorded and then answered or left hanging. It all runs on Qt
 * signals, so a client is answered only while the event loop of the server's thread runs.
 */
#include "FakeAPIServer.h"

#include <QTcpSocket>

namespace {
// A whole request: its head and a body as long as its Content-Length, else nothing yet.
std::optional<FakeAPIServer::Request> parseRequest(const QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2)
        return std::nullopt;
    FakeAPIServer::Request request { requestLine.at(0), requestLine.at(1), {}, {} };
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(
                line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line that ends the head: a head of 40 bytes and a length of 15 need 59
    // bytes.
    if (buffer.size() < headEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, length);
    return request;
}
} // namespace

FakeAPIServer::FakeAPIServer(int status, QByteArray body)
    : m_status(status)
    , m_body(std::move(body))
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
    });
}

void FakeAPIServer::readFrom(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const std::optional<Request> request = parseRequest(buffer);
    if (!request)
        return;
    // Emptied so that later bytes do not record the same request again.
    socket->setProperty("buffer", QByteArray());
    m_requests.append(*request);
    if (m_mute)
        return;
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " Answer\r\n"
        + "Content-Type: application/json; charset=utf-8\r\n" + "Content-Length: "
        + QByteArray::number(m_body.size()) + "\r\n" + "Connection: close\r\n\r\n" + m_body);
    // Closes only after the written answer has gone out.
    socket->disconnectFromHost();
}
