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

const RouteIndex &ConnectionController::routeIndex()
{
    if (!m_routeIndexValid) {
        m_routeIndex.rebuild(document());
        m_routeIndexValid = true;
    }
    return m_routeIndex;
}

void ConnectionController::handleIncomingOSCMessage(
    const OSCCodec::Message &message, bool fromControlPort)
{
    // Its text is written when asked for, not for every message.
    m_lastOSCMessage = message;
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
    const RouteIndex &index = routeIndex();
    const bool anySolo = index.anySolo();
    const QString sourceLabel = QStringLiteral("OSC :") + QString::number(routingPort());
    bool matched = false;
    const QList<qsizetype> listening = index.listeningTo(address);
    for (const qsizetype position : listening) {
        const ConnectionRoute &route = working.routes.at(position);
        if (!route.isEnabled || (anySolo && !route.isSolo))
            continue;
        const ConnectionSource &source = route.source;
        matched = true;
        if (const auto value = routeInput(message, source.oscArgumentIndex))
            executeRoute(position, working, *value, sourceLabel, message, false);
    }
    if (matched) {
        commitTelemetryUpdate(working, false);
        return;
    }
    if (m_isMonitorPaused || fromControlPort)
        return;
    logUnassigned(ConnectionExchange::Direction::incomingOSC, sourceLabel, address, [&] {
        QStringList values;
        for (const OSCCodec::Value &argument : message.arguments)
            values.append(argument.stringValue());
        return values.join(QLatin1Char(' '));
    });
}

bool ConnectionController::recallPresetTriggeredBy(const QString &address)
{
    const std::optional<QUuid> preset = routeIndex().presetTriggeredBy(address);
    if (!preset)
        return false;
    recallSnapshot(*preset);
    return true;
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
    const QString &sourceLabel, const QString &address,
    const std::function<QString()> &valueSummary)
{
    // A stream of unassigned input mostly refreshes one line: what the log would drop is not built.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_exchangeLog.wouldTake(address, direction, now))
        return;
    ConnectionExchange exchange;
    exchange.timestamp = now;
    exchange.direction = direction;
    exchange.sourceLabel = sourceLabel;
    exchange.addressOrControl = address;
    exchange.valueSummary = valueSummary();
    exchange.targetSummary = unassignedText();
    appendExchange(exchange);
}
