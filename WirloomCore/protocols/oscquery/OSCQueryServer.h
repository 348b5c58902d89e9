#pragma once

#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryParameter.h"

#include <QList>
#include <QString>
#include <optional>

// One known OSCQuery server: discovered, probed or simulated, with its writable parameters.
struct OSCQueryServer {
    // Identity in lists and views; fixed at construction.
    QString id;
    QString name;
    QString httpHost;
    quint16 httpPort = 0;
    // Where OSC for this server goes.
    QString oscHost;
    quint16 oscPort = 0;
    QList<OSCQueryParameter> parameters;
    bool isSimulated = false;
    // Why fetching the namespace failed, when it did.
    std::optional<QString> error;
    // The service name under which discovery announced the server; it stays when the server's
    // host information renames it, so that the server can be removed when the announcement goes.
    // Empty for servers that were not discovered.
    QString announcedName;

    // `id` defaults to name + "|" + oscHost + ":" + oscPort.
    static OSCQueryServer make(std::optional<QString> id, QString name, QString httpHost,
        quint16 httpPort, QString oscHost, quint16 oscPort, QList<OSCQueryParameter> parameters,
        bool isSimulated, std::optional<QString> error);

    // Whether `target` is this server: same OSC port and host key, or the same name ignoring case.
    bool matches(const OSCTarget &target) const;

    // The key under which two hosts are compared: loopback forms give "localhost", a ".local"
    // name loses its domain, an IPv6 zone and brackets are dropped.
    static QString canonicalHost(const QString &host);

    bool operator==(const OSCQueryServer &) const = default;
};
