#pragma once

#include "protocols/oscquery/OSCQueryServer.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

struct ConnectionDocument;

// Reads other OSCQuery servers, and writes the system's own OSCQuery answers.
namespace OSCQueryClient {

// Asks the server at host:httpPort for its host information, then its namespace, and calls
// `done` once on `context`'s thread with the result; nothing is called once `context` is gone.
// Never fails: a namespace that cannot be fetched gives a server without parameters whose `error`
// says why. The id is fixed from the given name, host and OSC port before the server speaks;
// `announcedName` keeps the given name.
void fetchServer(const QString &name, const QString &host, quint16 httpPort,
    std::optional<quint16> fallbackOSCPort, QObject *context,
    std::function<void(const OSCQueryServer &)> done);

// The answer to "/?HOST_INFO": the system reached over UDP at 127.0.0.1:oscPort.
QByteArray exportHostInfoJSON(quint16 oscPort);

// The answer to "/": the preset, configuration and mute control commands, with the document's
// presets and the setlist's configuration titles (in setlist order) as children.
QByteArray exportNamespaceJSON(const ConnectionDocument &document, const QStringList &configNames);

} // namespace OSCQueryClient
