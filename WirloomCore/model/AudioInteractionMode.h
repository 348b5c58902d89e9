#pragma once

#include "Vocabulary.h"

// What an audio route reads from the analysis of the audio input.
enum class AudioInteractionMode {
    amplitude,
    peak,
    beat,
    bpm,
    spectralCentroid,
    spectralFlux,
    harmonicChange,
    tonality,
    dynamicSwell,
    melodicPitch,
    subBass,
    neuralPercussion,
    neuralVoice,
    neuralMusic,
    neuralApplause
};

template <> struct Vocabulary<AudioInteractionMode> {
    static std::span<const VocabularyEntry<AudioInteractionMode>> entries();
};

QString subtitle(AudioInteractionMode mode);
// The modes whose value comes from the frequency band of the source's box.
bool usesFrequencyBox(AudioInteractionMode mode);
