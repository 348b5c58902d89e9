// Every OSC message that reaches the system, from the routing port and the control port.
#include "ConnectionController.h"
#include "OSCArguments.h"
#include "model/Localization.h"
#include "model/SensorCatalog.h"
#include "protocols/osc/UrgentReads.h"

#include <cmath>

namespace {
const QString landmarkPrefix = QStringLiteral("/mediapipe/");

// The landmark channel an OSC address names, when it names one.
std::optional<SensorChannelDescriptor> landmarkChannel(const QString &address)
{
    if (!address.startsWith(landmarkPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    std::optional<SensorChannelDescriptor> channel = SensorCatalog::channel(address);
    if (channel && channel->kind != SourceKind::mediaPipe)
        return std::nullopt;
    return channel;
}
} // namespace

void ConnectionController::handleIncomingOSCMessage(
    const OSCCodec::Message &message, bool fromControlPort)
{
    if (UrgentReads::isServingWithinWidgetWork()) {
        // Read while widgets are painted or built: routed there when nothing but routes take it,
        // with the views told afterwards; anything else, and whatever comes after it, waits for
        // the next turn of the loop, in order.
        if (!m_oscAwaitingTurn.isEmpty() || !mayRouteWithinWidgetWork(message, fromControlPort)) {
            awaitTurn(message, fromControlPort);
            return;
        }
        const Router::NoticeDeferral deferral(m_router);
        takeOSCMessage(message, fromControlPort);
        return;
    }
    takeOSCAwaitingTurn();
    takeOSCMessage(message, fromControlPort);
}

bool ConnectionController::mayRouteWithinWidgetWork(
    const OSCCodec::Message &message, bool fromControlPort)
{
    if (fromControlPort || m_router.isBusy() || isLearning() || OSCCommands::mayName(message))
        return false;
    const QString address = message.address.trimmed();
    if (document().inputConfig.enableMediaPipe
        && address.startsWith(landmarkPrefix, Qt::CaseInsensitive))
        return false;
    return !m_router.routeIndex().presetTriggeredBy(address);
}

void ConnectionController::awaitTurn(const OSCCodec::Message &message, bool fromControlPort)
{
    m_oscAwaitingTurn.append({ message, fromControlPort });
    if (m_oscAwaitingTurn.size() == 1)
        QMetaObject::invokeMethod(
            this, &ConnectionController::takeOSCAwaitingTurn, Qt::QueuedConnection);
}

void ConnectionController::takeOSCAwaitingTurn()
{
    // Taken one by one: a message's handling may lead to widget work that reads more.
    while (!m_oscAwaitingTurn.isEmpty()) {
        const auto [message, fromControlPort] = m_oscAwaitingTurn.takeFirst();
        takeOSCMessage(message, fromControlPort);
    }
}

void ConnectionController::takeOSCMessage(const OSCCodec::Message &message, bool fromControlPort)
{
    // Its text is written when asked for, not for every message.
    m_lastOSCMessage = message;
    if (handleBuiltInControlOSC(message))
        return;
    const QString address = message.address.trimmed();
    if (recallPresetTriggeredBy(address))
        return;

    if (isLearning() && !fromControlPort)
        learnOSCMessage(message, address);

    const ConnectionDocument current = document();
    if (!fromControlPort && current.inputConfig.enableMediaPipe)
        keepLandmarkValue(message, address);
    if (!current.oscInputEnabled)
        return;

    const QString sourceLabel = QStringLiteral("OSC :") + QString::number(routingPort());
    if (m_router.routeOSCMessage(message, address, current, sourceLabel))
        return;
    if (m_router.isMonitorPaused() || fromControlPort)
        return;
    m_router.logUnassigned(ConnectionExchange::Direction::incomingOSC, sourceLabel, address, [&] {
        QStringList values;
        for (const OSCCodec::Value &argument : message.arguments)
            values.append(argument.stringValue());
        return values.join(QLatin1Char(' '));
    });
}

bool ConnectionController::recallPresetTriggeredBy(const QString &address)
{
    const std::optional<QUuid> preset = m_router.routeIndex().presetTriggeredBy(address);
    if (!preset)
        return false;
    recallSnapshot(*preset);
    return true;
}

void ConnectionController::learnOSCMessage(const OSCCodec::Message &message, const QString &address)
{
    const QString channel = QStringLiteral("osc|") + address;
    std::optional<double> value;
    LearnSession::Verdict verdict = LearnSession::Verdict::ignored;
    if (message.arguments.isEmpty()) {
        // A message without a value is a trigger: sending it is the gesture.
        verdict = m_learnSession.gesture(channel);
    } else if ((value = message.arguments.first().doubleValue())) {
        // Landmark coordinates move within their catalog range, other values within 0…1.
        const std::optional<SensorChannelDescriptor> landmark = landmarkChannel(address);
        const auto [low, high] = landmark ? std::pair(landmark->defaultMin, landmark->defaultMax)
                                          : defaultInputRange(SourceKind::osc);
        verdict = m_learnSession.oscValue(channel, *value, high - low);
    } else if (!OSCArguments::isNonFiniteNumber(message.arguments.first())) {
        verdict = m_learnSession.gesture(channel);
    }
    if (verdict == LearnSession::Verdict::captures)
        learnOSCSource(address, value);
    else if (verdict == LearnSession::Verdict::follows)
        followLearnedValue(value);
}

void ConnectionController::keepLandmarkValue(
    const OSCCodec::Message &message, const QString &address)
{
    // Landmarks arrive as OSC on the routing port: their live values are kept as the landmark
    // module's own, for the inputs sheet.
    if (message.arguments.isEmpty())
        return;
    const std::optional<double> value = message.arguments.first().doubleValue();
    if (!value)
        return;
    const std::optional<SensorChannelDescriptor> channel = landmarkChannel(address);
    if (!channel)
        return;
    if (!m_isMediaPipeActive) {
        m_isMediaPipeActive = true;
        emit liveStateChanged();
    }
    storeSensorChannelValue(channel->path, *value);
}

bool ConnectionController::learnOSCSource(const QString &address, std::optional<double> value)
{
    const ConnectionSource source
        = ConnectionSource::make(SourceKind::osc, QStringLiteral("*"), 1, 0, address);
    m_learnSession.take(source, QStringLiteral("OSC :") + QString::number(routingPort()), value);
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
    ConnectionDocument edited = document();
    ConnectionRoute *route = m_learnSession.targetRoute(edited);
    if (!route)
        return false;
    route->source = source;
    if (inputRangeUpper) {
        for (ConnectionDestination &destination : route->destinations) {
            destination.inMin = 0;
            destination.inMax = *inputRangeUpper;
        }
    }
    setDocument(edited);
    m_learnSession.finish();
    emit learnStateChanged();
    return true;
}
