// Which routes an input drives: OSC messages by address, MIDI events, sensor channels and audio
// analysis frames by source kind, each through the route index so that an event costs a few
// lookups however large the show. Enable, solo and soft takeover are checked here.
#include "ConnectionController.h"
#include "OSCArguments.h"
#include "Router.h"
#include "WholeNumberText.h"

#include <algorithm>
#include <cmath>

namespace {
// Soft takeover accepts a step of 6 % of the input range, but at least 2 units: 7.62 for a range
// of 0 to 127, and 2 rather than 1.2 for a range of 0 to 20.
constexpr double softTakeoverShare = 0.06;
constexpr double softTakeoverMinimum = 2.0;
// Audio descriptors that hold still between frames are not sent again.
constexpr double audioChangeThreshold = 0.0005;
// Stands for "nothing seen yet". It lies outside 0 to 1, so a first value of 0 already counts as a
// change.
constexpr double unseenAudioValue = -1;

// While any route is soloed, the others stay silent; solo does not revive a disabled route.
bool isConsidered(const ConnectionRoute &route, bool anySolo)
{
    return route.isEnabled && (!anySolo || route.isSolo);
}

// The value a route reads from a message: its own argument when that gives a number, else the
// message's first value, else 1. None when the argument read is a number that is not finite.
std::optional<double> routeInput(const OSCCodec::Message &message, int index)
{
    // An index outside the list is not an error: with two arguments, index 5 falls back to the
    // first one.
    if (index >= 0 && index < message.arguments.size()) {
        const OSCCodec::Value &argument = message.arguments.at(index);
        if (const auto value = argument.doubleValue())
            return value;
        // Stops here instead of falling back, so that a broken number is not replaced by an
        // unrelated argument.
        if (OSCArguments::isNonFiniteNumber(argument))
            return std::nullopt;
    }
    // A bare address acts like a pressed button.
    if (message.arguments.isEmpty())
        return 1.0;
    const OSCCodec::Value &first = message.arguments.first();
    if (const auto value = first.doubleValue())
        return value;
    if (OSCArguments::isNonFiniteNumber(first))
        return std::nullopt;
    return 1.0;
}

bool matchesSensorPath(const ConnectionSource &source, const QString &path)
{
    if (path.compare(source.oscEquivalentPath(), Qt::CaseInsensitive) == 0)
        return true;
    // Only a hand tracking route set to either hand can still match, because its own path names
    // neither side.
    if (source.kind != SourceKind::leapMotion || source.leapHand != LeapHandSelection::any)
        return false;
    // Either hand, each in its own path form (pinch and grab have no axis).
    for (const LeapHandSelection hand : { LeapHandSelection::right, LeapHandSelection::left }) {
        ConnectionSource sided = source;
        sided.leapHand = hand;
        if (path.compare(sided.canonicalLeapPath(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Only game-controller routes tell devices apart; a family or part of a pad's name selects it.
bool matchesSensorDevice(const ConnectionSource &source, const SensorIncomingEvent &event)
{
    // Routes of other kinds accept every device, whatever id they carry.
    if (source.deviceID == QLatin1String("*") || source.kind != SourceKind::gamepad)
        return true;
    const QString wanted = source.deviceID.toLower();
    // The id must match whole, the name only in part: "pad" selects a device named "Game Pad 2".
    return event.deviceID.toLower() == wanted || event.deviceName.toLower().contains(wanted);
}

// Maps 60 to 180 BPM onto 0 to 1: 60 gives 0, 120 gives 0.5, 180 gives 1, and tempos outside are
// held at the ends.
double normalizedBPM(double bpm)
{
    return std::clamp((bpm - 60) / 120, 0.0, 1.0);
}

double beatValue(const ConnectionRoute &route, const AudioSpectrumLevels &levels)
{
    switch (route.source.beatSubdivision) {
    case BeatTriggerSubdivision::everyBeat:
        return levels.beatPulse;
    case BeatTriggerSubdivision::downbeat:
        // Other beats give 0 rather than no value, so the route falls back after its beat and the
        // next one counts as a change.
        return levels.beatCount == 1 ? levels.beatPulse : 0.0;
    case BeatTriggerSubdivision::halfBar:
        return levels.beatCount == 1 || levels.beatCount == 3 ? levels.beatPulse : 0.0;
    case BeatTriggerSubdivision::eighthNote:
        return levels.subdivisionPulse;
    case BeatTriggerSubdivision::phraseStart:
        return levels.phrasePulse;
    case BeatTriggerSubdivision::rhythmDensity:
        return levels.noteDensity;
    case BeatTriggerSubdivision::rhythmConfidence:
        return levels.rhythmConfidence;
    case BeatTriggerSubdivision::bpmContinuous:
        // A destination whose input range reaches beyond 2 takes the tempo in BPM.
        return route.primaryDestination().inMax > 2 ? levels.bpm : normalizedBPM(levels.bpm);
    }
    return levels.beatPulse;
}

// Gathers the frame's descriptors under the names the source expects and leaves the choice among
// them and the spectrum to the source.
double audioValue(const ConnectionSource &source, const AudioSpectrumLevels &levels)
{
    ConnectionSource::AudioDescriptors descriptors;
    descriptors.beatPulse = levels.beatPulse;
    descriptors.bpmNormalized = normalizedBPM(levels.bpm);
    // The level called pitch feeds the spectral centroid; the melody has a field of its own below.
    descriptors.spectralCentroid = levels.pitch;
    descriptors.spectralFlux = levels.spectralFlux;
    descriptors.harmonicChange = levels.chromaNovelty;
    descriptors.tonality = levels.tonality;
    descriptors.dynamicSwell = levels.dynamicSwell;
    descriptors.melodicPitch = levels.melodicPitch;
    descriptors.subBass = levels.subBass;
    descriptors.neuralPercussion = levels.neuralPercussion;
    descriptors.neuralVoice = levels.neuralVoice;
    descriptors.neuralMusic = levels.neuralMusic;
    descriptors.neuralApplause = levels.neuralApplause;
    return source.evaluateAudioSpectrum(levels.fftCurve, descriptors);
}

// Sent when the value moved, and always when it lands exactly on an end of the range.
bool audioValueChanged(double value, double previous)
{
    // From 0.0004 to 0 is less than the threshold but is still sent, so that a receiver does not
    // stay just above silence. The same holds for the step from 0.9997 to 1.
    return std::abs(value - previous) > audioChangeThreshold || (value == 0 && previous != 0)
        || (value == 1 && previous != 1);
}
} // namespace

// Returns true when an enabled route listens to the address, even if its argument was unusable and
// nothing ran. The positions come from the active document's index, so the document passed in must
// have the same routes in the same order.
bool Router::routeOSCMessage(const OSCCodec::Message &message, const QString &address,
    const ConnectionDocument &current, const QString &sourceLabel)
{
    ConnectionDocument working = current;
    const RouteIndex &index = routeIndex();
    const bool anySolo = index.anySolo();
    bool matched = false;
    // Declared before the commit and therefore released after it: however many routes run,
    // listeners hear once, with the new values in place.
    const LiveNoticeHold notice(*this);
    // An own list, so the loop does not depend on the index while routes run and may switch
    // groups.
    const QList<qsizetype> listening = index.listeningTo(address);
    for (const qsizetype position : listening) {
        const ConnectionRoute &route = working.routes.at(position);
        // Read from the working copy at each turn, so a route that an earlier one has just
        // switched off is skipped. The solo state is fixed for the whole message.
        if (!isConsidered(route, anySolo))
            continue;
        const ConnectionSource &source = route.source;
        matched = true;
        if (const auto value = routeInput(message, source.oscArgumentIndex))
            executeRoute(position, working, *value, sourceLabel, message, false);
    }
    // One commit for all routes of the message, not one each.
    if (matched)
        commitTelemetryUpdate(working, false);
    return matched;
}

// The common path of MIDI and sensor events. The predicate is asked only for routes of the right
// kind that are enabled and pass solo; the result tells whether at least one ran.
template <typename Matches>
bool Router::runMatching(
    SourceKind kind, double value, const QString &sourceDescription, const Matches &matches)
{
    ConnectionDocument working = m_controller.document();
    const RouteIndex &index = routeIndex();
    const bool anySolo = index.anySolo();
    bool executed = false;
    const QList<qsizetype> candidates = index.ofKind(kind);
    for (const qsizetype position : candidates) {
        const ConnectionRoute &route = working.routes.at(position);
        if (!isConsidered(route, anySolo) || !matches(route))
            continue;
        // There is no OSC message to pass on, so a forwarding destination sends the mapped value.
        executeRoute(position, working, value, sourceDescription, std::nullopt, false);
        executed = true;
    }
    if (executed)
        commitTelemetryUpdate(working, false);
    return executed;
}

bool Router::routeMIDIEvent(
    const MIDIIncomingEvent &event, const QString &alias, const QString &sourceDescription)
{
    return runMatching(
        event.kind, event.value, sourceDescription, [&](const ConnectionRoute &route) {
            // Soft takeover is asked last, so it only judges routes this event is meant for. A
            // refused event does not count as routed.
            return route.source.matchesMIDI(event.kind, event.deviceID, event.deviceName, alias,
                       event.channel, event.number)
                && (!route.softTakeover || passesSoftTakeover(route, event.value));
        });
}

// Keeps a control from making the value jump. With the last input at 100 and a range of 0 to 127,
// an event at 93 passes (7 is within 7.62) and one at 92 does not. A refused event is not
// recorded, so the control has to come back near 100 to take over.
bool Router::passesSoftTakeover(const ConnectionRoute &route, double value)
{
    std::optional<double> previous = telemetry(route)->lastInputValue();
    if (!previous)
        previous = route.lastInputValue;
    // Without an earlier value there is nothing to jump from.
    if (!previous)
        return true;
    const ConnectionDestination destination = route.primaryDestination();
    const double threshold = std::max(
        std::abs(destination.inMax - destination.inMin) * softTakeoverShare, softTakeoverMinimum);
    return std::abs(value - *previous) <= threshold;
}

void Router::routeSensorEvent(const SensorIncomingEvent &event)
{
    runMatching(event.kind, event.value, event.deviceName, [&](const ConnectionRoute &route) {
        // Both must hold: the path picks the channel, the device test picks the pad.
        return matchesSensorPath(route.source, event.path)
            && matchesSensorDevice(route.source, event);
    });
}

void Router::routeAudioFrame(
    const AudioSpectrumLevels &levels, const ConnectionDocument &current, const QString &microphone)
{
    // Audio needs the OSC input switch as well as at least one of its own two.
    const InputSourcesConfiguration &input = current.inputConfig;
    if (!current.oscInputEnabled || (!input.enableAudio && !input.enableBeatDetector))
        return;
    ConnectionDocument working = current;
    const RouteIndex &index = routeIndex();
    const bool anySolo = index.anySolo();
    // A frame without a spectrum still serves the beat routes.
    const bool hasSpectrum = !levels.fftCurve.isEmpty();
    const QString beatLabel
        = QStringLiteral("Beat Detector (") + wholeNumberText(levels.bpm) + QStringLiteral(" BPM)");
    bool executed = false;
    // Only the routes the analysis feeds: a frame costs nothing for the rest of the show.
    const QList<qsizetype> candidates = index.analysisRoutes();
    for (const qsizetype position : candidates) {
        const ConnectionRoute &route = working.routes.at(position);
        if (!isConsidered(route, anySolo))
            continue;
        double value = 0;
        QString label;
        // Each kind obeys its own switch, so one can run while the other is off.
        if (route.source.kind == SourceKind::audio && input.enableAudio && hasSpectrum) {
            value = audioValue(route.source, levels);
            label
                = route.source.deviceID == QLatin1String("*") ? microphone : route.source.deviceID;
        } else if (route.source.kind == SourceKind::beatDetector && input.enableBeatDetector) {
            value = beatValue(route, levels);
            label = beatLabel;
        } else {
            continue;
        }
        // Compared with the stored smoothed value, not with the last raw level. A smoothed route
        // therefore keeps running on a steady level until its average has arrived.
        const double previous = telemetry(route)->lastInputValue().value_or(
            route.lastInputValue.value_or(unseenAudioValue));
        if (!audioValueChanged(value, previous))
            continue;
        executeRoute(position, working, value, label, std::nullopt, false);
        executed = true;
    }
    // A frame in which nothing moved leaves the document untouched.
    if (executed)
        commitTelemetryUpdate(working, false);
}
