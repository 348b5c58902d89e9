#pragma once

#include "../controller/ControllerTestSupport.h"
#include "controller/ConnectionController.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <optional>

// Stands in for the OSCQuery client: keeps each request until the test answers it, so that a
// test decides when, in which order and with what a probe completes.
class FakeOSCQueryFetch {
public:
    struct Request {
        QString name;
        QString host;
        quint16 httpPort = 0;
        std::optional<quint16> fallbackOSCPort;
        std::function<void(const OSCQueryServer &)> done;
    };

    ConnectionController::OSCQueryFetch function()
    {
        return [this](const QString &name, const QString &host, quint16 httpPort,
                   std::optional<quint16> fallbackOSCPort, QObject *,
                   std::function<void(const OSCQueryServer &)> done) {
            requests.append({ name, host, httpPort, fallbackOSCPort, std::move(done) });
        };
    }

    // Completes request `index` with `server`, announced under the name the probe gave.
    void answer(qsizetype index, OSCQueryServer server)
    {
        server.announcedName = requests.at(index).name;
        requests.at(index).done(server);
    }

    QList<Request> requests;
};

// What a fetch yields for a server that answered (or, with `error`, one whose namespace failed).
inline OSCQueryServer fetchedServer(const QString &name, const QString &oscHost, quint16 oscPort,
    QList<OSCQueryParameter> parameters = {}, std::optional<QString> error = std::nullopt,
    quint16 httpPort = 4000)
{
    return OSCQueryServer::make(std::nullopt, name, oscHost, httpPort, oscHost, oscPort,
        std::move(parameters), false, std::move(error));
}

inline QStringList serverNames(const ConnectionController &controller)
{
    QStringList names;
    for (const OSCQueryServer &server : controller.oscQueryServers())
        names.append(server.name);
    return names;
}

inline std::optional<ConnectionRoute> routeWithID(
    const ConnectionDocument &document, const QUuid &id)
{
    for (const ConnectionRoute &route : document.routes) {
        if (route.id == id)
            return route;
    }
    return std::nullopt;
}
