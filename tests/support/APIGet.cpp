/*
 * Makes a network manager for each call and turns the event loop until the reply finishes or the
 * default time-out passes.
 */
#include "APIGet.h"

#include "EventLoopWait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

APIAnswer apiGet(quint16 port, const QString &pathAndQuery)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery))));
    waitUntil([&] { return reply->isFinished(); });
    APIAnswer answer;
    if (reply->isFinished()) {
        // Error statuses such as 404 are read like any other; a refused connection has no status
        // and gives 0.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.json = QJsonDocument::fromJson(reply->readAll()).object();
    }
    reply->abort();
    reply->deleteLater();
    return answer;
}
