/*
 * Supplies the address fields with searchable lists, built on demand and cached under a key made
 * of the address kind and the server put first. A change of servers empties the cache through a
 * signal; a change of targets is noticed at the next request, by comparison with the targets last
 * used. The building itself is a static function of its arguments, so it neither reads nor alters
 * the cache.
 */
#include "OSCAddressCandidates.h"

#include "controller/ConnectionController.h"
#include "model/SensorCatalog.h"

namespace {
using Candidate = OSCAddressCandidates::Candidate;

void appendParameters(QList<Candidate> &list, const OSCQueryServer &server)
{
    for (const OSCQueryParameter &parameter : server.parameters)
        list.append({ server.name, parameter });
}

QList<Candidate> sensorChannels()
{
    QList<Candidate> list;
    for (const SensorChannelDescriptor &channel : SensorCatalog::allChannels()) {
        OSCQueryParameter parameter;
        parameter.path = channel.path;
        parameter.typeTag = QStringLiteral("f");
        parameter.min = channel.defaultMin;
        parameter.max = channel.defaultMax;
        parameter.description = channel.title;
        // The sensor kind's badge stands where a server's name would, so sensors and OSCQuery
        // parameters share one row format.
        list.append({ shortBadge(channel.kind), parameter });
    }
    return list;
}

// The server an output address sent to `targetID` lists first, if any.
const OSCQueryServer *targetsServer(const QList<OSCQueryServer> &servers,
    const QList<OSCTarget> &targets, const std::optional<QUuid> &targetID)
{
    if (!targetID)
        return nullptr;
    for (const OSCTarget &target : targets) {
        if (target.id != *targetID)
            continue;
        for (const OSCQueryServer &server : servers) {
            // The first server that matches wins, so the order of the server list decides when
            // several fit the same target.
            if (server.matches(target))
                return &server;
        }
        // The target was found but no server matches it, so looking at the remaining targets would
        // serve no purpose.
        return nullptr;
    }
    return nullptr;
}
} // namespace

OSCAddressCandidates::OSCAddressCandidates(ConnectionController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    connect(&controller, &ConnectionController::oscQueryServersChanged, this,
        [this] { m_lists.clear(); });
}

const OSCQueryParser::SearchIndex &OSCAddressCandidates::candidates(
    bool isInputAddress, const std::optional<QUuid> &targetID)
{
    // Only the targets matter here; the document's routes change far more often.
    const QList<OSCTarget> targets = m_controller.document().targets;
    // Compared by value, so an edit that leaves the targets equal keeps the lists. The check comes
    // before the lookup, or a list ordered for the old targets could be returned.
    if (targets != m_listedTargets) {
        m_lists.clear();
        m_listedTargets = targets;
    }
    const QList<OSCQueryServer> &servers = m_controller.oscQueryServers();
    // Lists differ only by the kind of address and the server put first.
    QString key = QStringLiteral("input");
    if (!isInputAddress) {
        const OSCQueryServer *first = targetsServer(servers, targets, targetID);
        // Two targets matching the same server share one list. Output fields with no target, or
        // one without a server, share the list under "output:", where no server is moved to the
        // front.
        key = QStringLiteral("output:") + (first ? first->id : QString());
    }
    auto list = m_lists.find(key);
    // The parameters are gathered and indexed only on a miss; a later request with the same key
    // costs just the key and the lookup.
    if (list == m_lists.end()) {
        list = m_lists.insert(key,
            OSCQueryParser::SearchIndex(completions(servers, targets, targetID, isInputAddress)));
    }
    // The reference points into the hash, so it must not be kept across a server change or another
    // call, which may clear or rearrange the lists.
    return *list;
}

QList<Candidate> OSCAddressCandidates::completions(const QList<OSCQueryServer> &servers,
    const QList<OSCTarget> &targets, const std::optional<QUuid> &targetID, bool isInputAddress)
{
    QList<Candidate> list = isInputAddress ? sensorChannels() : QList<Candidate>();
    const OSCQueryServer *first
        = isInputAddress ? nullptr : targetsServer(servers, targets, targetID);
    if (first)
        appendParameters(list, *first);
    for (const OSCQueryServer &server : servers) {
        // The preferred server's parameters are already in the list; comparing ids keeps them from
        // appearing twice. The others follow in their given order.
        if (!first || server.id != first->id)
            appendParameters(list, server);
    }
    return list;
}
