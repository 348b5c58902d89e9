/*
 * Accepts connections on a loopback port, gathers each request per socket until its headers are
 * complete, records them and sends one reply before closing. Call listen before port. Everything
 * runs from Qt signals, so a test has to keep the event loop turning.
 */
#pragma once

#include <QTcpServer>
#include <QTcpSocket>

// A small OSCQuery server for tests, on the main thread: it answers "?HOST_INFO" with
// `hostInfo` and every other request with `namespaceBody`, or never answers when `silent`.
class TestOSCQueryHTTPServer : public QObject {
public:
    QByteArray hostInfo = "{}";
    QByteArray namespaceBody = "{}";
    QByteArray namespaceStatus = "200 OK";
    bool silent = false;
    // The header blocks of the requests received, in order.
    QList<QByteArray> requests;

    bool listen()
    {
        connect(&m_listener, &QTcpServer::newConnection, this, &TestOSCQueryHTTPServer::accept);
        // Port 0 lets the system pick a free one, which port then reports.
        return m_listener.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_listener.serverPort(); }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // Headers may arrive in several pieces; the part so far stays in m_buffers.
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        // The head is copied first, because buffer refers to the entry removed here.
        m_buffers.remove(socket);
        requests.append(head);
        if (silent)
            return;
        // Only the request line is searched, not the other headers.
        const bool wantsHostInfo = head.left(head.indexOf("\r\n")).contains("HOST_INFO");
        const QByteArray body = wantsHostInfo ? hostInfo : namespaceBody;
        const QByteArray status = wantsHostInfo ? QByteArray("200 OK") : namespaceStatus;
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\n"
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
            + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_listener;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
