// Single channel values from the game-controller, hand-tracking, landmark and audio modules: the
// live values the interface shows, learn mode for sensor channels, and the routes they drive.
#include "ConnectionController.h"
#include "model/Localization.h"
#include "model/SensorCatalog.h"

#include <algorithm>
#include <cmath>

namespace {
// Smaller moves do not refresh the interface, so that a jittering sensor stays quiet.
constexpr double channelValueThreshold = 0.002;

// The hand, joint and axis whose path is the event's, so that a learned hand-tracking route
// listens to the channel it was learned from; the default selection when no joint names it.
ConnectionSource withLeapSelectionOf(ConnectionSource source, const QString &path)
{
    for (const LeapHandSelection hand : { LeapHandSelection::right, LeapHandSelection::left }) {
        for (const LeapInputJoint joint : allCases<LeapInputJoint>()) {
            for (const LeapAxisSelection axis : allCases<LeapAxisSelection>()) {
                ConnectionSource candidate = source;
                candidate.leapHand = hand;
                candidate.leapJoint = joint;
                candidate.leapAxis = axis;
                if (candidate.canonicalLeapPath().compare(path, Qt::CaseInsensitive) == 0)
                    return candidate;
            }
        }
    }
    return source;
}

ConnectionSource learnedSource(const SensorIncomingEvent &event)
{
    const ConnectionSource source
        = ConnectionSource::make(event.kind, event.deviceID, 1, 0, event.path);
    return event.kind == SourceKind::leapMotion ? withLeapSelectionOf(source, event.path) : source;
}

// The beat detector's pulses (and the audio module's beat): 1 on each beat, decaying between.
bool isBeatPulse(const SensorIncomingEvent &event)
{
    static const QStringList pulses { QStringLiteral("/beat/pulse"),
        QStringLiteral("/beat/downbeat"), QStringLiteral("/beat/subdivision"),
        QStringLiteral("/beat/phrase"), QStringLiteral("/audio/beat") };
    return (event.kind == SourceKind::beatDetector || event.kind == SourceKind::audio)
        && pulses.contains(event.path, Qt::CaseInsensitive);
}

} // namespace

bool ConnectionController::passesSensorModuleGate(SourceKind kind) const
{
    const InputSourcesConfiguration input = document().inputConfig;
    switch (kind) {
    case SourceKind::audio:
        return input.enableAudio || !m_startServices;
    case SourceKind::beatDetector:
        return input.enableBeatDetector || !m_startServices;
    case SourceKind::leapMotion:
        return input.enableLeapMotion;
    case SourceKind::gamepad:
        return input.enableGamepads;
    case SourceKind::mediaPipe:
        return input.enableMediaPipe;
    default:
        return true;
    }
}

void ConnectionController::handleSensorEvent(const SensorIncomingEvent &event)
{
    // Nothing that is not a number may reach the live values, a learned value or a route.
    if (!std::isfinite(event.value) || !passesSensorModuleGate(event.kind))
        return;
    if (event.kind == SourceKind::mediaPipe && !m_isMediaPipeActive) {
        m_isMediaPipeActive = true;
        emit liveStateChanged();
    } else if (event.kind == SourceKind::leapMotion && !m_isLeapMotionConnected) {
        m_isLeapMotionConnected = true;
        emit liveStateChanged();
    }
    // Learn compares with the value from before this event; outside learn mode nothing reads it.
    std::optional<double> before;
    if (isLearning()) {
        const auto known = m_sensorChannelValues.constFind(event.path);
        if (known != m_sensorChannelValues.constEnd())
            before = *known;
    }
    storeSensorChannelValue(event.path, event.value);
    if (isLearning())
        learnSensorEvent(event, before);
    if (document().oscInputEnabled && event.kind != SourceKind::audio
        && event.kind != SourceKind::beatDetector)
        m_router.routeSensorEvent(event);
}

void ConnectionController::storeSensorChannelValue(const QString &path, double value)
{
    // The first value of a channel is always kept, whatever it is.
    const auto old = m_sensorChannelValues.constFind(path);
    if (old != m_sensorChannelValues.constEnd()
        && !(std::abs(*old - value) > channelValueThreshold))
        return;
    m_sensorChannelValues.insert(path, value);
    emit liveStateChanged();
}

void ConnectionController::learnSensorEvent(
    const SensorIncomingEvent &event, std::optional<double> before)
{
    const QString channel
        = rawValue(event.kind) + u'|' + event.deviceID + u'|' + event.path.toLower();
    LearnSession::Verdict verdict = LearnSession::Verdict::ignored;
    if (isBeatPulse(event)) {
        verdict = m_learnSession.pulse(channel, event.value);
    } else {
        const std::optional<SensorChannelDescriptor> described = SensorCatalog::channel(event.path);
        const auto [low, high] = described ? std::pair(described->defaultMin, described->defaultMax)
                                           : defaultInputRange(event.kind);
        const bool analysed
            = event.kind == SourceKind::audio || event.kind == SourceKind::beatDetector;
        verdict = analysed ? m_learnSession.audioValue(channel, event.value, high - low, before)
                           : m_learnSession.sensorValue(channel, event.value, high - low, before);
    }
    if (verdict == LearnSession::Verdict::captures)
        learnSensorSource(event);
    else if (verdict == LearnSession::Verdict::follows)
        followLearnedValue(event.value);
}

void ConnectionController::learnSensorSource(const SensorIncomingEvent &event)
{
    const ConnectionSource source = learnedSource(event);
    m_learnSession.take(source, event.deviceName, event.value);
    const QString title = source.displayTitle({});
    const QString device = QStringLiteral(" (") + event.deviceName;

    ConnectionDocument edited = document();
    ConnectionRoute *route = m_learnSession.targetRoute(edited);
    if (!route) {
        emit learnStateChanged();
        setStatusMessage(L(QStringLiteral("Capturé : ") + title + device
                + QStringLiteral(") — choisir une ou plusieurs sorties OSCQuery"),
            QStringLiteral("Captured: ") + title + device
                + QStringLiteral(") — choose one or more OSCQuery outputs")));
        return;
    }
    const std::optional<SensorChannelDescriptor> channel = SensorCatalog::channel(event.path);
    route->source = source;
    for (ConnectionDestination &destination : route->destinations) {
        destination.inMin = channel ? channel->defaultMin : 0.0;
        destination.inMax = channel ? channel->defaultMax : 1.0;
    }
    setDocument(edited);
    m_learnSession.finish();
    emit learnStateChanged();
    setStatusMessage(L(QStringLiteral("Capteur appris : ") + title + device + QLatin1Char(')'),
        QStringLiteral("Learned sensor: ") + title + device + QLatin1Char(')')));
}
