/*
 * Sends one command to the running instance as an HTTP POST with a small JSON body and turns the
 * reply into output and exit status. runCommand picks the path and key, posts, and waits in a
 * local event loop; outputOf then reads the finished reply. A failure of the exchange is told
 * apart from an HTTP error answer, whose body is still printed.
 */
#include "HeadlessCLI.h"
#include "controller/EnvironmentPort.h"
#include "model/DefaultPorts.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QUrl>

namespace {
// Bounds the wait in runCommand: when it runs out the reply finishes with an error, which also
// ends the event loop.
constexpr int requestTimeoutMilliseconds = 4000;

struct RemoteCommand {
    QString path;
    QString bodyKey;
};

RemoteCommand remoteCommand(const QString &kind)
{
    // Only "config", in any letter case, selects the configuration; every other word is taken as a
    // preset command.
    if (kind.toLower() == QLatin1String("config"))
        return { QStringLiteral("/v1/config"), QStringLiteral("config") };
    return { QStringLiteral("/v1/preset"), QStringLiteral("preset") };
}

QNetworkRequest apiRequest(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(environmentPort("WIRLOOM_API_PORT", kWirloomDefaultHTTPPort));
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(requestTimeoutMilliseconds);
    // The command speaks to the local instance only; an answer pointing elsewhere is not followed.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

std::optional<QString> utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work during this conversion to QString, so hasError has a meaning only
    // after it.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Qt also reports an HTTP error status as a reply error; only its network-layer errors say that
// the exchange itself failed (refused, closed, timed out).
bool exchangeFailed(const QNetworkReply &reply, bool answered)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    // Qt numbers its network-layer errors up to UnknownNetworkError (99) and the errors for HTTP
    // statuses above that. An answered 404 is error 203, so it is no failed exchange; a connection
    // closed after the status line is.
    return !answered || error <= QNetworkReply::UnknownNetworkError;
}

// Qt words its transfer time-out as a cancellation; nothing else cancels this request.
QString failureDescription(const QNetworkReply &reply)
{
    if (reply.error() == QNetworkReply::OperationCanceledError
        || reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("The request timed out.");
    return reply.errorString();
}

CommandLineOutput outputOf(QNetworkReply &reply)
{
    const QVariant statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = statusCode.isValid();
    const bool failed = exchangeFailed(reply, answered);
    CommandLineOutput output;
    // Left empty for a failed exchange, so a partly received body is never printed, and for bytes
    // that are not valid UTF-8.
    const std::optional<QString> body
        = answered && !failed ? utf8Text(reply.readAll()) : std::nullopt;
    if (body) {
        output.standardOutput = (*body + QLatin1Char('\n')).toUtf8();
    } else if (failed) {
        output.standardError
            = (QStringLiteral("error: ") + failureDescription(reply) + QLatin1Char('\n')).toUtf8();
        output.status = 1;
    }
    // An error answer keeps its body on standard output and still ends with 1: a 404 with a JSON
    // explanation prints that JSON.
    if (answered && statusCode.toInt() >= 400)
        output.status = 1;
    return output;
}
} // namespace

namespace HeadlessCLI {
CommandLineOutput runCommand(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return commandLineFailure(QStringLiteral("usage: Wirloom --cmd <preset|config> <value>"));
    const RemoteCommand command = remoteCommand(arguments.at(0));
    // The value goes out as a JSON string even when it is an index: "preset 2" becomes
    // {"preset":"2"}.
    const QJsonObject body { { command.bodyKey, arguments.at(1) } };

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = network.post(
        apiRequest(command.path), QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that had already finished would not emit the signal again, and exec would then never
    // return.
    if (!reply->isFinished())
        loop.exec();
    // The reply belongs to the local network manager, so everything needed from it is copied into
    // the output before returning.
    return outputOf(*reply);
}
} // namespace HeadlessCLI
