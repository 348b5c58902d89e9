// Every OSC message that reaches the system, from the routing port and the control port.
#include "ConnectionController.h"
#include "OSCArguments.h"
#include "model/Localization.h"

#include <cmath>

namespace {
QString unassignedText()
{
    return L(QStringLiteral("(non assigné)"), QStringLiteral("(unassigned)"));
}

bool hasSoloRoute(const ConnectionDocument &document)
{
    return std::any_of(document.routes.cbegin(), document.routes.cend(),
        [](const ConnectionRoute &route) { return route.isSolo; });
}

// The value a route reads from a message: its own argument when that gives a number, else the
// message's first value, else 1. None when the argument read is a number that is not finite.
std::optional<double> routeInput(const OSCCodec::Message &message, int index)
{
    if (index >= 0 && index < message.arguments.size()) {
        const OSCCodec::Value &argument = message.arguments.at(index);
        if (const auto value = argument.doubleValue())
            return value;
        if (OSCArguments::isNonFiniteNumber(argument))
            return std::nullopt;
    }
    if (message.arguments.isEmpty())
        return 1.0;
    const OSCCodec::Value &first = message.arguments.first();
    if (const auto value = first.doubleValue())
        return value;
    if (OSCArguments::isNonFiniteNumber(first))
        return std::nullopt;
    return 1.0;
}
} // namespace

void ConnectionController::enqueueIncomingOSC(
    const OSCCodec::Message &message, bool fromControlPort)
{
    // Bounded, so that a flood the main thread cannot keep up with costs no more than this much
    // memory; what arrives beyond it is dropped like a datagram the socket had no room for.
    constexpr size_t capacity = 65536;
    std::lock_guard lock(m_incomingLock);
    if (m_incomingOSC.size() >= capacity)
        return;
    m_incomingOSC.push_back(IncomingOSC { message, fromControlPort });
    if (m_isIncomingDrainScheduled)
        return;
    m_isIncomingDrainScheduled = true;
    // Queued to this object: dropped with it. The destructor stops the receivers first.
    QMetaObject::invokeMethod(this, &ConnectionController::drainIncomingOSC, Qt::QueuedConnection);
}

void ConnectionController::drainIncomingOSC()
{
    std::vector<IncomingOSC> batch;
    {
        std::lock_guard lock(m_incomingLock);
        batch.swap(m_incomingOSC);
        m_isIncomingDrainScheduled = false;
    }
    for (const IncomingOSC &incoming : batch)
        handleIncomingOSCMessage(incoming.message, incoming.fromControlPort);
}

const QList<qsizetype> &ConnectionController::routesListeningTo(const QString &address)
{
    if (!m_oscRouteIndexValid) {
        m_oscRouteIndex.clear();
        const QList<ConnectionRoute> routes = document().routes;
        for (qsizetype index = 0; index < routes.size(); ++index) {
            const ConnectionSource &source = routes.at(index).source;
            const QString path = source.oscEquivalentPath();
            m_oscRouteIndex[path].append(index);
            if (source.kind == SourceKind::osc && source.oscAddress != path)
                m_oscRouteIndex[source.oscAddress].append(index);
        }
        m_oscRouteIndexValid = true;
    }
    static const QList<qsizetype> none;
    const auto found = m_oscRouteIndex.constFind(address);
    return found == m_oscRouteIndex.constEnd() ? none : *found;
}

void ConnectionController::handleIncomingOSCMessage(
    const OSCCodec::Message &message, bool fromControlPort)
{
    m_lastOSCMessage = message.summary();
    if (handleBuiltInControlOSC(message))
        return;
    const QString address = message.address.trimmed();
    if (recallPresetTriggeredBy(address))
        return;

    if (m_isLearning && !fromControlPort)
        learnOSCSource(address);

    const ConnectionDocument current = document();
    if (!current.oscInputEnabled)
        return;

    ConnectionDocument working = current;
    const bool anySolo = hasSoloRoute(working);
    const QString sourceLabel = QStringLiteral("OSC :") + QString::number(routingPort());
    bool matched = false;
    const QList<qsizetype> listening = routesListeningTo(address);
    for (const qsizetype index : listening) {
        const ConnectionRoute &route = working.routes.at(index);
        if (!route.isEnabled || (anySolo && !route.isSolo))
            continue;
        const ConnectionSource &source = route.source;
        matched = true;
        if (const auto value = routeInput(message, source.oscArgumentIndex))
            executeRoute(index, working, *value, sourceLabel, message, false);
    }
    if (matched) {
        commitTelemetryUpdate(working, false);
        return;
    }
    if (m_isMonitorPaused || fromControlPort)
        return;
    QStringList values;
    for (const OSCCodec::Value &argument : message.arguments)
        values.append(argument.stringValue());
    logUnassigned(ConnectionExchange::Direction::incomingOSC, sourceLabel, address,
        values.join(QLatin1Char(' ')));
}

bool ConnectionController::recallPresetTriggeredBy(const QString &address)
{
    const QList<ConnectionSnapshot> presets = document().snapshots;
    for (const ConnectionSnapshot &preset : presets) {
        if (preset.oscTriggerAddress
            && preset.oscTriggerAddress->compare(address, Qt::CaseInsensitive) == 0) {
            recallSnapshot(preset.id);
            return true;
        }
    }
    return false;
}

bool ConnectionController::learnOSCSource(const QString &address)
{
    const ConnectionSource source
        = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, address);
    m_lastLearnedSource = source;
    m_lastLearnedDeviceName = QStringLiteral("OSC :") + QString::number(routingPort());
    if (assignLearnedSource(source, std::nullopt)) {
        setStatusMessage(L(QStringLiteral("Source OSC apprise : ") + address,
            QStringLiteral("Learned OSC source: ") + address));
        return true;
    }
    emit learnStateChanged();
    setStatusMessage(L(QStringLiteral("Capturé : ") + address
            + QStringLiteral(" — cliquer sur un paramètre OSCQuery pour l'associer"),
        QStringLiteral("Captured: ") + address
            + QStringLiteral(" — click an OSCQuery parameter to bind")));
    return false;
}

bool ConnectionController::assignLearnedSource(
    const ConnectionSource &source, std::optional<double> inputRangeUpper)
{
    if (!m_learnTargetRouteID)
        return false;
    ConnectionDocument edited = document();
    const auto route = std::find_if(edited.routes.begin(), edited.routes.end(),
        [&](const ConnectionRoute &candidate) { return candidate.id == *m_learnTargetRouteID; });
    if (route == edited.routes.end())
        return false;
    route->source = source;
    if (inputRangeUpper) {
        for (ConnectionDestination &destination : route->destinations) {
            destination.inMin = 0;
            destination.inMax = *inputRangeUpper;
        }
    }
    setDocument(edited);
    m_learnTargetRouteID.reset();
    m_isLearning = false;
    emit learnStateChanged();
    return true;
}

void ConnectionController::logUnassigned(ConnectionExchange::Direction direction,
    const QString &sourceLabel, const QString &address, const QString &valueSummary)
{
    ConnectionExchange exchange;
    exchange.id = QUuid::createUuid();
    exchange.timestamp = QDateTime::currentDateTimeUtc();
    exchange.direction = direction;
    exchange.sourceLabel = sourceLabel;
    exchange.addressOrControl = address;
    exchange.valueSummary = valueSummary;
    exchange.targetSummary = unassignedText();
    appendExchange(exchange);
}
