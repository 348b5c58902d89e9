#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>

// A stand-in for the running instance's HTTP API on 127.0.0.1 (a free port): it records each
// request and answers every one with the same status and body, or with nothing at all.
class FakeAPIServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    FakeAPIServer(int status, QByteArray body);

    quint16 port() const { return m_server.serverPort(); }
    const QList<Request> &requests() const { return m_requests; }
    // Accept connections but never answer, to run a client into its time-out.
    void stayMute() { m_mute = true; }

private:
    void readFrom(QTcpSocket *socket);

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    bool m_mute = false;
    QList<Request> m_requests;
};
