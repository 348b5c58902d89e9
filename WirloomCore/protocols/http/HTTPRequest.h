#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One request as the loopback HTTP server read it off a connection.
struct HTTPRequest {
    // First word of the request line, upper-cased.
    QString method;
    // The target up to its first "?", not percent-decoded.
    QString path;
    // The target after its first "?", unchanged; empty when there is none.
    QString rawQuery;
    // Decoded query items; a later item of the same name replaces an earlier one.
    QMap<QString, QString> query;
    QByteArray body;
    // The Origin of the loopback page that sent the request; empty when a program sent it.
    QString origin;

    bool operator==(const HTTPRequest &) const = default;
};
