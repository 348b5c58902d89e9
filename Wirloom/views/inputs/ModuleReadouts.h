#pragma once

#include "engines/AudioSpectrumLevels.h"
#include "model/BeatDetectionAlgorithm.h"

#include <QString>

// What the module sections read off an analysis frame, and how they write numbers. Numbers that
// are not finite show as "—" rather than as "nan".
namespace ModuleReadouts {
// The thresholds at which the lamps, chips and badges light.
constexpr double beatLampThreshold = 0.4;
constexpr double eighthLampThreshold = 0.4;
constexpr double phraseLampThreshold = 0.35;
constexpr double phraseChipThreshold = 0.25;
constexpr double grooveLockThreshold = 0.35;
constexpr double descriptorHighlight = 0.2;
constexpr double classifierHighlight = 0.25;

bool isBeatLampOn(const AudioSpectrumLevels &frame);
bool isEighthLampOn(const AudioSpectrumLevels &frame);
bool isPhraseLampOn(const AudioSpectrumLevels &frame);
// The rhythm box's phrase chip lights a little earlier than the sequencer's phrase cell.
bool isPhraseChipLit(const AudioSpectrumLevels &frame);
bool isGrooveLocked(const AudioSpectrumLevels &frame);
// The beat detector hears something: its gate is open or the level reaches the threshold.
bool isSignalPresent(const AudioSpectrumLevels &frame, double silenceThreshold);
// Whether the newest beat lights this cell (1…4); a beat count outside 1…4 lights none.
bool isCurrentBeat(int beatCount, int cell);

// The value × 100 rounded half away from zero, as a whole number ("13" for 0.125).
QString percent(double value);
// The display number of a tempo and " BPM" ("118,4 BPM" in French).
QString tempoText(double bpm);
// The tempo rounded to a whole number ("128" for 127.6).
QString wholeTempo(double bpm);
// "BEAT 3/4 · 128 BPM".
QString beatCaption(int beatCount, double bpm);
// The live output as the spectrum box shows it: on or off in the trigger modes, else a
// percentage ("42 %").
QString outputCaption(AudioInteractionMode mode, double output);
// The algorithm badge: the multi-resolution tracker shows its rhythm confidence, the others the
// classifier's percussion confidence.
QString algorithmBadgeText(BeatDetectionAlgorithm algorithm, const AudioSpectrumLevels &frame);
} // namespace ModuleReadouts
