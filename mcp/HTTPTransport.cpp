/*
 * Turns a base URL and a time-out into a callable that checks the joined URL, sends one request
 * through LoopbackHTTPClient and maps a missing answer to a ProxyError.
 */
#include "HTTPTransport.h"

#include "LoopbackHTTPClient.h"

#include <QUrl>

namespace {

bool isUsableURL(const QUrl &url)
{
    // QUrl::port() gives -1 when the URL names no port, so the base has to spell its port out.
    return url.isValid() && url.scheme() == QStringLiteral("http") && url.port() >= 0
        && url.port() <= 65535 && !url.host().isEmpty();
}

} // namespace

APITransport httpTransport(const QString &base, double timeoutSeconds)
{
    const auto timeout = std::chrono::milliseconds(qint64(timeoutSeconds * 1000.0));
    return [base, timeout](const QString &method, const QString &path,
               const std::optional<QByteArray> &body) -> APIOutcome {
        const QUrl url(base + path, QUrl::StrictMode);
        if (!isUsableURL(url))
            return ProxyError::badArguments(QStringLiteral("bad path ") + path);
        const LoopbackHTTPClient client(url.host(), quint16(url.port()), timeout);
        // The path goes out as the caller encoded it; the parsed QUrl supplies only host and port.
        const auto answer = client.exchange({ method, path.toUtf8(), body });
        if (!answer)
            return ProxyError::unreachable(base);
        return *answer;
    };
}
