#pragma once

#include "Vocabulary.h"

#include <utility>

// The kind of input a route listens to.
enum class SourceKind {
    midiCC,
    midiNote,
    midiPitchBend,
    midiProgramChange,
    audio,
    beatDetector,
    leapMotion,
    gamepad,
    mediaPipe,
    osc
};

template <> struct Vocabulary<SourceKind> {
    static std::span<const VocabularyEntry<SourceKind>> entries();
};

// Same text in both languages.
QString shortBadge(SourceKind kind);
// The four MIDI kinds.
bool isMIDI(SourceKind kind);
// The sensor and audio modules and game controllers; neither MIDI nor plain OSC.
bool isSensorOrGamepad(SourceKind kind);
// Lower and upper bound of the values the kind delivers.
std::pair<double, double> defaultInputRange(SourceKind kind);
