#pragma once

#include <QList>
#include <QString>
#include <span>

// One label of a sound classifier's result, with its confidence 0…1.
struct SoundClassification {
    QString identifier;
    double confidence = 0;

    bool operator==(const SoundClassification &) const = default;
};

// Tells what a short stretch of sound is. Results are ranked, most confident first; labels carry
// the words the analysis reduces to its sound classes ("drum", "speech", "music", "applause"…).
class SoundClassifier {
public:
    // Each result covers this much sound, and successive windows overlap by this factor.
    static constexpr double windowDuration = 0.65;
    static constexpr double overlapFactor = 0.75;

    virtual ~SoundClassifier() = default;
    virtual QList<SoundClassification> classify(std::span<const float> window, double sampleRate)
        = 0;
};
