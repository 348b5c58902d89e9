#pragma once

#include "Vocabulary.h"

// Which output of the beat detector a beat route reads.
enum class BeatTriggerSubdivision {
    everyBeat,
    downbeat,
    halfBar,
    eighthNote,
    phraseStart,
    rhythmDensity,
    rhythmConfidence,
    bpmContinuous
};

template <> struct Vocabulary<BeatTriggerSubdivision> {
    static std::span<const VocabularyEntry<BeatTriggerSubdivision>> entries();
};
