/*
 * Builds the JSON answers and turns an answer into HTTP bytes. `error` goes through `json`, which
 * has CompactJSON write the value, and `wireBytes` puts the header lines in front of the body.
 */
#include "protocols/http/HTTPResponse.h"

#include "protocols/http/CompactJSON.h"

#include <QJsonObject>

namespace {
const char *const jsonContentType = "application/json; charset=utf-8";

QByteArray reasonPhrase(int status)
{
    if (status == 200)
        return "OK";
    if (status == 404)
        return "Not Found";
    return "Bad Request";
}
} // namespace

HTTPResponse HTTPResponse::json(const QJsonValue &value, int status)
{
    const auto written = CompactJSON::write(value);
    if (!written)
        return { 500, QString::fromLatin1(jsonContentType), QByteArrayLiteral("{}") };
    return { status, QString::fromLatin1(jsonContentType), *written };
}

HTTPResponse HTTPResponse::error(const QString &message, int status)
{
    return json(QJsonObject { { QStringLiteral("error"), message } }, status);
}

QByteArray HTTPResponse::wireBytes(const QString &allowedOrigin) const
{
    // The length counts the bytes of the body, not its characters.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
        + "\r\nContent-Type: " + contentType.toUtf8()
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Vary tells caches that the answer depends on the Origin that asked.
    if (!allowedOrigin.isEmpty())
        bytes += "Access-Control-Allow-Origin: " + allowedOrigin.toUtf8() + "\r\nVary: Origin\r\n";
    // The empty line ends the header; the body must follow directly.
    bytes += "Connection: close\r\n\r\n";
    bytes += body;
    return bytes;
}
