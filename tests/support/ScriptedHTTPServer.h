#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>
#include <chrono>

class QTcpServer;

// An HTTP server on 127.0.0.1 (a free port) that answers each path as the test scripted it: a
// status, headers and body, optionally late, without Content-Length (the body then ends with the
// connection), or stalling after part of the body. Runs on a thread of its own, so a test may
// block while a process it started talks to it. Unscripted paths get 404.
class ScriptedHTTPServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool announceLength = true;
        // Nothing at all is sent before this delay.
        int delayMs = 0;
        // When not negative: send this many bytes of the body, then keep the connection silent.
        qint64 stallAfterBytes = -1;
    };
    static Response answer(int status, QByteArray body)
    {
        Response response;
        response.status = status;
        response.body = std::move(body);
        return response;
    }
    struct Request {
        QString path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        std::chrono::steady_clock::time_point receivedAt;
    };

    ScriptedHTTPServer();
    ~ScriptedHTTPServer();

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by the path.
    QString url(const QString &path) const;
    void serve(const QString &path, const Response &response);
    QList<Request> requests() const;
    // How many requests asked for this path.
    int requestCount(const QString &path) const;

private:
    void accept(QTcpServer &server);
    void sendAnswer(class QTcpSocket *socket, const Request &request);

    QThread m_thread;
    // Lives on m_thread, with the listening server as its child.
    QObject m_context;
    quint16 m_port = 0;
    mutable QMutex m_lock;
    QMap<QString, Response> m_responses;
    QList<Request> m_requests;
};
