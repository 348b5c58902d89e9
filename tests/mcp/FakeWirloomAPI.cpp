/*
 * Listens on a loopback port, collects each connection's bytes until they hold a complete HTTP
 * request, records that request and writes back answer bytes prepared beforehand. The answer is
 * one buffer shared by all connections, so setting a new one changes the reply to every request
 * completed after that.
 */
#include "FakeWirloomAPI.h"

#include "LocalPorts.h"

#include <QTcpSocket>

FakeWirloomAPI::FakeWirloomAPI()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    m_server.listen(QHostAddress::LocalHost, 0);
    setAnswer({});
}

void FakeWirloomAPI::setAnswer(const Answer &answer)
{
    m_answerBytes = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\n";
    if (answer.contentType)
        m_answerBytes += "Content-Type: " + *answer.contentType + "\r\n";
    m_answerBytes += "Content-Length: " + QByteArray::number(answer.body.size())
        + "\r\nConnection: close\r\n\r\n" + answer.body;
}

void FakeWirloomAPI::setRawAnswer(const QByteArray &bytes)
{
    m_answerBytes = bytes;
}

void FakeWirloomAPI::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        QObject::connect(
            socket, &QTcpSocket::readyRead, socket, [this, socket] { readFrom(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_pending.remove(socket);
            // The socket is still emitting this signal, so its deletion is left to the event loop.
            socket->deleteLater();
        });
    }
}

void FakeWirloomAPI::readFrom(QTcpSocket *socket)
{
    // A request may arrive in pieces, which gather under the socket's key. The reference points
    // into the hash and is dead once the entry is removed below.
    QByteArray &bytes = m_pending[socket];
    bytes += socket->readAll();
    const auto request = parse(bytes);
    if (!request)
        return;
    m_requests.append(*request);
    m_pending.remove(socket);
    socket->write(m_answerBytes);
    socket->disconnectFromHost();
}

std::optional<FakeWirloomAPI::Request> FakeWirloomAPI::parse(const QByteArray &bytes)
{
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        request.headers.insert(
            lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the length of the blank line's bytes: with headEnd at 50 and a Content-Length of
    // 10, the request counts as complete from 64 bytes on.
    if (bytes.size() - headEnd - 4 < length)
        return std::nullopt;
    request.body = bytes.mid(headEnd + 4, length);
    return request;
}

quint16 closedLoopbackPort()
{
    return freeTcpPort();
}
