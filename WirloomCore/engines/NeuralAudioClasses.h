#pragma once

#include "SoundClassifier.h"

#include <QList>

// The four sound classes the analysis reports, each 0…1.
struct NeuralAudioClasses {
    double percussion = 0;
    double voice = 0;
    double music = 0;
    double applause = 0;

    bool operator==(const NeuralAudioClasses &) const = default;

    // Reduces a classifier's ranked labels to the four classes: each class takes the highest
    // confidence among the labels that contain one of its keywords. Only the first 24 labels
    // count, and none at or below 0.01.
    static NeuralAudioClasses fromClassifications(const QList<SoundClassification> &labels);
    // These values moved towards a new result (0.65 of the result, 0.35 of these).
    NeuralAudioClasses blendedToward(const NeuralAudioClasses &result) const;
};
