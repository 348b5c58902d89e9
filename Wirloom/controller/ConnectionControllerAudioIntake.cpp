// Audio analysis frames: the audio and beat routes they drive, sent only when their value moves.
#include "ConnectionController.h"
#include "WholeNumberText.h"

#include <algorithm>
#include <cmath>

namespace {
// Audio descriptors that hold still between frames are not sent again.
constexpr double audioChangeThreshold = 0.0005;
constexpr double unseenAudioValue = -1;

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

double audioValue(const ConnectionSource &source, const AudioSpectrumLevels &levels)
{
    ConnectionSource::AudioDescriptors descriptors;
    descriptors.beatPulse = levels.beatPulse;
    descriptors.bpmNormalized = normalizedBPM(levels.bpm);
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
    return std::abs(value - previous) > audioChangeThreshold || (value == 0 && previous != 0)
        || (value == 1 && previous != 1);
}
} // namespace

void ConnectionController::handleAudioSpectrumUpdate(const AudioSpectrumLevels &levels)
{
    ConnectionDocument working = document();
    const InputSourcesConfiguration input = working.inputConfig;
    // Learn mode takes a beat only while there is sound to beat to.
    m_learnSession.setAudible(levels.level >= input.beatSilenceThreshold);
    if (!working.oscInputEnabled || (!input.enableAudio && !input.enableBeatDetector))
        return;
    const RouteIndex &index = routeIndex();
    const bool anySolo = index.anySolo();
    const bool hasSpectrum = !levels.fftCurve.isEmpty();
    const QString microphone
        = audioDevices().isEmpty() ? QStringLiteral("Microphone") : audioDevices().first().name;
    const QString beatLabel
        = QStringLiteral("Beat Detector (") + wholeNumberText(levels.bpm) + QStringLiteral(" BPM)");
    bool executed = false;
    // Only the routes the analysis feeds: a frame costs nothing for the rest of the show.
    const QList<qsizetype> candidates = index.analysisRoutes();
    for (const qsizetype position : candidates) {
        const ConnectionRoute &route = working.routes.at(position);
        if (!route.isEnabled || (anySolo && !route.isSolo))
            continue;
        double value = 0;
        QString label;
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
        const double previous = telemetry(route)->lastInputValue().value_or(
            route.lastInputValue.value_or(unseenAudioValue));
        if (!audioValueChanged(value, previous))
            continue;
        executeRoute(position, working, value, label, std::nullopt, false);
        executed = true;
    }
    if (executed)
        commitTelemetryUpdate(working, false);
}
