#pragma once

#include "APITransport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <variant>

// The MCP server of wirloom-mcp: JSON-RPC 2.0, one message per line, four methods. Every tool
// call becomes exactly one request on the Wirloom API through the transport. It keeps no state
// between messages.
class WirloomMCPServer {
public:
    WirloomMCPServer(APITransport transport, QString version);

    // Answers standard input on standard output until the input ends or the output is gone.
    void run();

    // The reply to one input line, or nothing when the line gets none.
    std::optional<QByteArray> handle(const QByteArray &line) const;

    // The tool result of a catalog tool, or the failure of its request.
    std::variant<QJsonObject, ProxyError> callTool(
        const QString &name, const QJsonObject &arguments) const;

    static QByteArray encode(const QJsonObject &object);
    // The answer to a line that is no JSON object, or too long to be read (StdioLines).
    static QByteArray parseErrorReply();

private:
    QJsonObject dispatch(
        const QString &method, const QJsonValue &id, const QJsonObject &params) const;
    QJsonObject initializeResult(const QJsonObject &params) const;
    QJsonObject toolsCallReply(const QJsonValue &id, const QJsonObject &params) const;

    APITransport m_transport;
    QString m_version;
};
