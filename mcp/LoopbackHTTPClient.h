#pragma once

#include "APIResponse.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

// A blocking HTTP/1.1 client for a server on this machine: one request per connection, the answer
// read to its Content-Length or to the end of the connection, everything within one deadline.
// POSIX sockets keep the proxy free of any network library.
class LoopbackHTTPClient {
public:
    struct Request {
        QString method;
        QByteArray target; // path and query, already encoded
        std::optional<QByteArray> body; // sent as JSON with its Content-Type when present
    };

    LoopbackHTTPClient(QString ipv4Host, quint16 port, std::chrono::milliseconds timeout);

    // The answer, or nothing when none came: refused, reset, timed out or not HTTP.
    std::optional<APIResponse> exchange(const Request &request) const;

private:
    QString m_host;
    quint16 m_port;
    std::chrono::milliseconds m_timeout;
};
