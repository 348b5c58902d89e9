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
        list.append({ shortBadge(channel.kind), parameter });
    }
    return list;
}

const OSCTarget *findTarget(const QList<OSCTarget> &targets, const QUuid &id)
{
    for (const OSCTarget &target : targets) {
        if (target.id == id)
            return &target;
    }
    return nullptr;
}

const OSCQueryServer *serverOf(const QList<OSCQueryServer> &servers, const OSCTarget &target)
{
    for (const OSCQueryServer &server : servers) {
        if (server.matches(target))
            return &server;
    }
    return nullptr;
}
} // namespace

OSCAddressCandidates::OSCAddressCandidates(
    ConnectionController &controller, bool isInputAddress, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_isInputAddress(isInputAddress)
{
    connect(&controller, &ConnectionController::oscQueryServersChanged, this,
        [this] { m_stale = true; });
}

void OSCAddressCandidates::setTargetID(const std::optional<QUuid> &targetID)
{
    if (m_targetID == targetID)
        return;
    m_targetID = targetID;
    m_stale = true;
}

const OSCQueryParser::SearchIndex &OSCAddressCandidates::candidates()
{
    // Only the targets matter here; the document's routes change far more often.
    const QList<OSCTarget> targets = m_controller.document().targets;
    if (m_stale || targets != m_builtForTargets) {
        m_candidates = OSCQueryParser::SearchIndex(
            completions(m_controller.oscQueryServers(), targets, m_targetID, m_isInputAddress));
        m_builtForTargets = targets;
        m_stale = false;
    }
    return m_candidates;
}

QList<Candidate> OSCAddressCandidates::completions(const QList<OSCQueryServer> &servers,
    const QList<OSCTarget> &targets, const std::optional<QUuid> &targetID, bool isInputAddress)
{
    QList<Candidate> list = isInputAddress ? sensorChannels() : QList<Candidate>();
    const OSCQueryServer *first = nullptr;
    if (!isInputAddress && targetID) {
        if (const OSCTarget *target = findTarget(targets, *targetID))
            first = serverOf(servers, *target);
    }
    if (first)
        appendParameters(list, *first);
    for (const OSCQueryServer &server : servers) {
        if (!first || server.id != first->id)
            appendParameters(list, server);
    }
    return list;
}
