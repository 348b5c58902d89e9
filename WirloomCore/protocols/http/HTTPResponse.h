#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// One answer of the loopback HTTP server, as its handler returns it.
struct HTTPResponse {
    int status = 200;
    QString contentType;
    QByteArray body;

    // `value` written as compact sorted JSON with the JSON content type. A value without a JSON
    // form answers 500 with the body "{}" rather than pretend success.
    static HTTPResponse json(const QJsonValue &value, int status);
    // json({"error": message}, status).
    static HTTPResponse error(const QString &message, int status);

    // Status line, the fixed headers and the body, exactly as they go on the wire. A page's
    // origin, when given, is named as allowed to read the answer.
    QByteArray wireBytes(const QString &allowedOrigin = {}) const;

    bool operator==(const HTTPResponse &) const = default;
};
