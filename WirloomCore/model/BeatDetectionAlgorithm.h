#pragma once

#include "Vocabulary.h"

// The algorithm of the beat detector, chosen in the input settings.
enum class BeatDetectionAlgorithm { rudazOdadudevMultiRes, neuralEnginePLL, spectralFlux };

template <> struct Vocabulary<BeatDetectionAlgorithm> {
    static std::span<const VocabularyEntry<BeatDetectionAlgorithm>> entries();
};

QString subtitle(BeatDetectionAlgorithm algorithm);
