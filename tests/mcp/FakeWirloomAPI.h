#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <optional>

// A stand-in for the Wirloom HTTP API on 127.0.0.1: it records every request and gives every one
// the same canned answer, then closes the connection. It runs on the test's event loop.
class FakeWirloomAPI {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    struct Answer {
        int status = 200;
        std::optional<QByteArray> contentType = QByteArray("application/json; charset=utf-8");
        QByteArray body = R"({"ok":true})";
    };

    FakeWirloomAPI();
    quint16 port() const { return m_server.serverPort(); }

    void setAnswer(const Answer &answer);
    // Bytes written as they are instead of an HTTP answer (possibly none: the connection just
    // closes).
    void setRawAnswer(const QByteArray &bytes);

    const QList<Request> &requests() const { return m_requests; }

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    static std::optional<Request> parse(const QByteArray &bytes);

    QTcpServer m_server;
    QByteArray m_answerBytes;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};

// A loopback port with nothing listening on it, reserved so that no other test takes it.
quint16 closedLoopbackPort();
