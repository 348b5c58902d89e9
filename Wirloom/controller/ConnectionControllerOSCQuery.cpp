// Probing OSCQuery servers: the known-server list and the targets that follow what was found.
#include "ConnectionController.h"
#include "OSCQueryTargets.h"
#include "files/LocalizedStandardCompare.h"
#include "files/StableMergeSort.h"
#include "model/UnicodeText.h"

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

    // What a probe finds is the network's state, not an edit of the show: the targets follow it
    // without an undo step and without making the document unsaved, in the history too. Only a
    // server that no target of the active document matches adds one: a target the operator has
    // just added for it is marked, and the history before that addition is left as it was.
    const QList<OSCTarget> targets = document().targets;
    const bool addsTarget = std::none_of(targets.cbegin(), targets.cend(),
        [&](const OSCTarget &target) { return server.matches(target); });
    const std::optional<QUuid> addedID
        = addsTarget ? std::optional(QUuid::createUuid()) : std::nullopt;
    applySystemUpdate([server, httpPort, addedID](ConnectionDocument &document) {
        OSCQueryTargets::markProbed(document.targets, server, httpPort, addedID);
    });
}
