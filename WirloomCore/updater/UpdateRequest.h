#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The GET requests of the updater: never from a cache, with the updater's User-Agent, and
// following a redirect only to an address the updater may use.
namespace UpdateRequest {
struct Options {
    QByteArray userAgent;
    QByteArray accept;
    // The request fails when no data moves for this long.
    int transferTimeoutMs = 0;
    // Called when a redirect to a refused address ends the request (then aborted).
    std::function<void(const QUrl &)> onRefusedRedirect;
};

QNetworkReply *get(QNetworkAccessManager &network, const QUrl &url, const Options &options);
// The reply's HTTP status, or 0 when it had none.
int statusOf(const QNetworkReply &reply);
// True when the reply ended because no data moved within the transfer time-out (or was aborted).
bool endedByTimeOut(const QNetworkReply &reply);
} // namespace UpdateRequest
