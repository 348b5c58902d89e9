#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One HTTP answer of the Wirloom API as the proxy sees it. Every status is an answer, 4xx and
// 5xx included; only the lack of an answer is a failure (see ProxyError).
struct APIResponse {
    int status = 0;
    QByteArray data;
    QString contentType;
    QMap<QString, QString> headers; // names lower-cased, one value per name

    bool operator==(const APIResponse &) const = default;
};
