// Driving routes by hand (a fader in the interface, the HTTP trigger) and live settings that a
// dragged control changes before it commits them into the document.
#include "ConnectionController.h"
#include "model/JsonValues.h"
#include "model/Localization.h"

#include <cmath>

namespace {
QString uiFaderLabel()
{
    return L(QStringLiteral("Curseur UI"), QStringLiteral("UI Fader"));
}

bool equalsIgnoringCase(const QString &left, const QString &right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}
} // namespace

void ConnectionController::triggerRoute(qsizetype index, double inputValue)
{
    // The route runs on a copy of the document, and that same copy is what the telemetry commit
    // below receives.
    ConnectionDocument working = document();
    if (index < 0 || index >= working.routes.size())
        return;
    // A manual trigger always runs: enable, solo and the routing switch are not consulted.
    executeRoute(index, working, inputValue, uiFaderLabel(), std::nullopt, false);
    commitTelemetryUpdate(working, false);
}

void ConnectionController::scrubRoute(const QUuid &routeID, double normalizedFraction)
{
    const QList<ConnectionRoute> routes = document().routes;
    const auto route = std::find_if(routes.cbegin(), routes.cend(),
        [&](const ConnectionRoute &candidate) { return candidate.id == routeID; });
    // A NaN has to be stopped here, because std::clamp would let it through to the route.
    if (route == routes.cend() || std::isnan(normalizedFraction))
        return;
    const ConnectionDestination destination = route->primaryDestination();
    // The input range may be stored upside down, so its ends are sorted first: fraction 0 is
    // always the lower number. With inMin 127 and inMax 0, a fraction of 0.25 gives 31.75.
    const double low = std::min(destination.inMin, destination.inMax);
    const double high = std::max(destination.inMin, destination.inMax);
    const double fraction = std::clamp(normalizedFraction, 0.0, 1.0);
    triggerRoute(route - routes.cbegin(), low + (high - low) * fraction);
}

bool ConnectionController::triggerRoute(const QString &matching, double inputValue)
{
    const QString key = matching.trimmed();
    const QList<ConnectionRoute> routes = document().routes;
    // An identifier is tried first. If the key reads as one but no route has it, the search goes
    // on with the texts below.
    if (const auto id = JsonValues::uuidFromText(key)) {
        for (qsizetype index = 0; index < routes.size(); ++index) {
            if (routes.at(index).id == *id) {
                triggerRoute(index, inputValue);
                return true;
            }
        }
    }
    for (qsizetype index = 0; index < routes.size(); ++index) {
        const ConnectionRoute &route = routes.at(index);
        const ConnectionDestination destination = route.primaryDestination();
        // The whole text must match, apart from case: the source path, or the primary
        // destination's address or memo. The first route in document order wins, and only that one
        // is triggered.
        if (equalsIgnoringCase(key, route.source.oscEquivalentPath())
            || equalsIgnoringCase(key, destination.address)
            || equalsIgnoringCase(key, destination.memo)) {
            triggerRoute(index, inputValue);
            return true;
        }
    }
    return false;
}

void ConnectionController::setRouteOutputSmoothingLive(
    const QUuid &routeID, double smoothing, bool commit)
{
    if (std::isnan(smoothing))
        return;
    // Anything under 0.005, negative numbers included, becomes exactly 0, and anything above 1
    // becomes 1: 0.003 gives 0 and 1.4 gives 1.
    const double value = smoothing < 0.005 ? 0 : std::min(smoothing, 1.0);
    ConnectionDocument edited = document();
    const auto route = std::find_if(edited.routes.begin(), edited.routes.end(),
        [&](const ConnectionRoute &candidate) { return candidate.id == routeID; });
    if (route == edited.routes.end())
        return;
    // While the control is dragged, the value lives in the route's telemetry as an override and
    // the document is untouched. Committing clears the override, and the document's own value,
    // written below, takes over.
    telemetry(*route)->setLiveOutputSmoothing(commit ? std::nullopt : std::optional(value));
    if (!commit)
        return;
    route->outputSmoothing = value;
    setDocument(edited);
}

void ConnectionController::setBeatSilenceThresholdLive(double value, bool commit)
{
    if (std::isnan(value))
        return;
    const double threshold = std::clamp(value, 0.005, 0.5);
    // The engine takes the new threshold on every call, committed or not, so the drag can be
    // judged by ear.
    audioInputEngine().setBeatSilenceThreshold(threshold);
    AudioSpectrumLevels gated = m_audioLevels;
    // The gate is worked out again from the last known level, so the display follows the drag
    // without waiting for new audio. A level equal to the threshold counts as open.
    gated.isBeatGateOpen = gated.level >= threshold;
    setAudioLevels(gated);
    if (!commit)
        return;
    ConnectionDocument edited = document();
    edited.inputConfig.beatSilenceThreshold = threshold;
    setDocument(edited);
}
