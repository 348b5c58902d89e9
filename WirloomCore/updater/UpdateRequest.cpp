/*
 * Builds the GET requests and reads back how they ended. A redirect holds the reply until the
 * handler either allows it or aborts, so the address rule is applied at each hop. The caller
 * disposes of the returned reply.
 */
#include "UpdateRequest.h"

#include "UpdateAddressPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace UpdateRequest {
QNetworkReply *get(QNetworkAccessManager &network, const QUrl &url, const Options &options)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", options.userAgent);
    if (!options.accept.isEmpty())
        request.setRawHeader("Accept", options.accept);
    request.setTransferTimeout(options.transferTimeoutMs);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Release archives sit behind redirects; each hop must meet the same rule as the first.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply,
        [reply, onRefused = options.onRefusedRedirect](const QUrl &target) {
            // A relative target such as `/b.zip` has no host of its own and must be resolved
            // before the check.
            const QUrl resolved = reply->url().resolved(target);
            if (UpdateAddressPolicy::isAllowed(resolved)) {
                emit reply->redirectAllowed();
                return;
            }
            // Told before abort, because abort can finish the reply at once and the receiver needs
            // the cause by then.
            if (onRefused)
                onRefused(resolved);
            reply->abort();
        });
    return reply;
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool endedByTimeOut(const QNetworkReply &reply)
{
    // The transfer time-out ends the reply as a cancelled operation, just like an abort;
    // UpdateDownload therefore asks only when it has recorded no failure of its own.
    return reply.error() == QNetworkReply::OperationCanceledError
        || reply.error() == QNetworkReply::TimeoutError;
}
} // namespace UpdateRequest
