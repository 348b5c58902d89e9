// Probing OSCQuery servers: the known-server list and the targets that follow what was found.
#include "ConnectionController.h"
#include "OSCQueryTargets.h"
#include "files/LocalizedStandardCompare.h"
#include "files/StableMergeSort.h"
#include "protocols/UnicodeText.h"

#include <algorithm>

void ConnectionController::probeOSCQueryServer(const QString &name, const QString &host,
    quint16 httpPort, std::optional<quint16> fallbackOSCPort)
{
    // The fetch runs off the main thread and answers here only while this controller lives.
    m_fetchOSCQueryServer(name, host, httpPort, fallbackOSCPort, this,
        [this, httpPort](
            const OSCQueryServer &server) { mergeProbedOSCQueryServer(server, httpPort); });
}

void ConnectionController::mergeProbedOSCQueryServer(const OSCQueryServer &server, quint16 httpPort)
{
    // A namespace that could not be read says nothing about the server: keep what we knew.
    if (server.parameters.isEmpty() && server.error)
        return;
    m_oscQueryServers.removeIf([&](const OSCQueryServer &known) {
        return UnicodeText::equalIgnoringCase(known.name, server.name);
    });
    m_oscQueryServers.append(server);
    stableMergeSort(m_oscQueryServers, [](const OSCQueryServer &a, const OSCQueryServer &b) {
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    emit oscQueryServersChanged();

    ConnectionDocument working = document();
    const auto matching = std::find_if(working.targets.begin(), working.targets.end(),
        [&](const OSCTarget &target) { return server.matches(target); });
    if (matching != working.targets.end()) {
        matching->oscQueryPort = httpPort;
        matching->isOnline = true;
    } else {
        working.targets.append(OSCQueryTargets::forServer(
            server, httpPort, OSCQueryTargets::nextIndex(working.targets)));
    }
    setDocument(working);
}
