#pragma once

// One GET of a running Wirloom's HTTP API on 127.0.0.1, waited for in the event loop:
//
//   const APIAnswer state = apiGet(wirloom.httpPort, "/v1/state");
//   state.status == 200, state.json.value("routeCount") ...
//
// The status is 0 when no answer came within 10 s; the object is empty when the body is not one.
#include <QJsonObject>
#include <QString>

struct APIAnswer {
    int status = 0;
    QJsonObject json;
};

APIAnswer apiGet(quint16 port, const QString &pathAndQuery);
