/*
 * Reads single numbers out of an analysis frame, either by interaction mode through a switch or by
 * path through a lookup table. Both ways fall back to the level when they do not recognise the
 * request, so a caller cannot tell a mistyped path from a real level reading. The frame is never
 * changed. Values are passed on as stored, apart from the tempo mapping and the beat pulses that
 * are let through on certain beats only.
 */
#include "AudioSpectrumLevels.h"

#include <QHash>
#include <algorithm>
#include <functional>

// The default 120 BPM gives 0.5 and 90 gives 0.25; tempos outside the range stick at 0 or 1.
double AudioSpectrumLevels::normalizedBPM() const
{
    return std::clamp((bpm - 60) / 120, 0.0, 1.0);
}

double AudioSpectrumLevels::descriptorValue(AudioInteractionMode mode) const
{
    switch (mode) {
    case AudioInteractionMode::amplitude:
    case AudioInteractionMode::peak:
        return level;
    case AudioInteractionMode::beat:
        return beatPulse;
    // Scaled to 0…1 here, unlike the tempo paths in value(), which return plain BPM: at 120 this
    // reads 0.5 and they read 120.
    case AudioInteractionMode::bpm:
        return normalizedBPM();
    case AudioInteractionMode::spectralCentroid:
        return pitch;
    case AudioInteractionMode::spectralFlux:
        return spectralFlux;
    case AudioInteractionMode::harmonicChange:
        return chromaNovelty;
    case AudioInteractionMode::tonality:
        return tonality;
    case AudioInteractionMode::dynamicSwell:
        return dynamicSwell;
    case AudioInteractionMode::melodicPitch:
        return melodicPitch;
    case AudioInteractionMode::subBass:
        return subBass;
    case AudioInteractionMode::neuralPercussion:
        return neuralPercussion;
    case AudioInteractionMode::neuralVoice:
        return neuralVoice;
    case AudioInteractionMode::neuralMusic:
        return neuralMusic;
    case AudioInteractionMode::neuralApplause:
        return neuralApplause;
    }
    // Reached only by a mode without a case above. Leaving out a default label lets compilers warn
    // when a new mode is not handled.
    return level;
}

double AudioSpectrumLevels::value(const QString &path) const
{
    using Reader = std::function<double(const AudioSpectrumLevels &)>;
    // Built once, on the first call, and shared by all frames. The readers therefore take the
    // frame as an argument; capturing `this` would tie them to the first frame that asked.
    static const QHash<QString, Reader> readers = [] {
        const Reader beat = [](const auto &l) { return l.beatPulse; };
        // Passes the pulse on beat 1 only: a pulse of 0.8 reads 0.8 at count 1 and 0 at count 2.
        const Reader downbeat = [](const auto &l) { return l.beatCount == 1 ? l.beatPulse : 0.0; };
        // The same gating, open on beats 1 and 3.
        const Reader halfBar = [](const auto &l) {
            return l.beatCount == 1 || l.beatCount == 3 ? l.beatPulse : 0.0;
        };
        const Reader subdivision = [](const auto &l) { return l.subdivisionPulse; };
        const Reader phrase = [](const auto &l) { return l.phrasePulse; };
        const Reader density = [](const auto &l) { return l.noteDensity; };
        const Reader confidence = [](const auto &l) { return l.rhythmConfidence; };
        const Reader tempo = [](const auto &l) { return l.bpm; };
        // Several paths share a reader, so a change to one of the named readers above affects each
        // of its aliases. Keys match exactly, including case and the leading slash.
        return QHash<QString, Reader> {
            { "/audio/level", [](const auto &l) { return l.level; } },
            { "/audio/low", [](const auto &l) { return l.low; } },
            { "/audio/mid", [](const auto &l) { return l.mid; } },
            { "/audio/high", [](const auto &l) { return l.high; } },
            { "/audio/peak", [](const auto &l) { return l.peak; } },
            { "/audio/pitch", [](const auto &l) { return l.pitch; } },
            { "/audio/flux", [](const auto &l) { return l.spectralFlux; } },
            { "/audio/chroma", [](const auto &l) { return l.chromaNovelty; } },
            { "/audio/tonality", [](const auto &l) { return l.tonality; } },
            { "/audio/swell", [](const auto &l) { return l.dynamicSwell; } },
            { "/audio/melodic_pitch", [](const auto &l) { return l.melodicPitch; } },
            { "/audio/sub_bass", [](const auto &l) { return l.subBass; } },
            { "/audio/beat", beat },
            { "/beat/pulse", beat },
            { "/beat/trigger", beat },
            { "/audio/beat/every_beat", beat },
            { "/beat/downbeat", downbeat },
            { "/audio/beat/downbeat", downbeat },
            { "/beat/half_bar", halfBar },
            { "/audio/beat/half_bar", halfBar },
            { "/beat/subdivision", subdivision },
            { "/audio/beat/eighth_note", subdivision },
            { "/beat/phrase", phrase },
            { "/audio/beat/phrase_start", phrase },
            { "/beat/density", density },
            { "/audio/beat/rhythm_density", density },
            { "/beat/confidence", confidence },
            { "/audio/beat/rhythm_confidence", confidence },
            { "/audio/bpm", tempo },
            { "/beat/bpm", tempo },
            { "/audio/beat/bpm_continuous", tempo },
            { "/audio/neural/percussion", [](const auto &l) { return l.neuralPercussion; } },
            { "/audio/neural/voice", [](const auto &l) { return l.neuralVoice; } },
            { "/audio/neural/music", [](const auto &l) { return l.neuralMusic; } },
            { "/audio/neural/applause", [](const auto &l) { return l.neuralApplause; } },
        };
    }();
    // The lookup must be checked before the call, because invoking an empty std::function throws.
    const auto reader = readers.constFind(path);
    return reader == readers.constEnd() ? level : (*reader)(*this);
}
