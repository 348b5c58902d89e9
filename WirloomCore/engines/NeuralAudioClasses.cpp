/*
 * Folds a classifier's many labels into four scores by keyword search, and smooths one result into
 * the next. A table pairs each class with a member pointer and its keywords, so a single loop can
 * fill all four fields. Nothing is stored between calls: the caller keeps the previous values and
 * blends them.
 */
#include "NeuralAudioClasses.h"

#include <algorithm>
#include <array>

namespace {

constexpr int maximumLabels = 24;
constexpr double minimumConfidence = 0.01;

struct ClassKeywords {
    double NeuralAudioClasses::*field;
    // Unfilled slots are null, which containsKeyword() skips.
    std::array<const char *, 10> keywords;
};

const std::array<ClassKeywords, 4> &classKeywords()
{
    static const std::array<ClassKeywords, 4> table { {
        { &NeuralAudioClasses::percussion,
            { "drum", "percussion", "snare", "hi-hat", "cymbal", "clap", "tambourine", "wood_block",
                "marimba" } },
        { &NeuralAudioClasses::voice,
            { "speech", "singing", "voice", "vocal", "chant", "choir", "narration",
                "conversation" } },
        { &NeuralAudioClasses::music,
            { "music", "piano", "guitar", "synthesizer", "violin", "cello", "bass", "orchestra",
                "flute", "brass" } },
        { &NeuralAudioClasses::applause, { "applause", "cheering", "clapping" } },
    } };
    return table;
}

bool containsKeyword(const QString &label, const ClassKeywords &row)
{
    // The match is by substring, so one label can raise several classes: "clapping" contains
    // "clap" for percussion as well as "clapping" for applause.
    return std::any_of(row.keywords.begin(), row.keywords.end(),
        [&](const char *keyword) { return keyword && label.contains(QLatin1String(keyword)); });
}

} // namespace

NeuralAudioClasses NeuralAudioClasses::fromClassifications(const QList<SoundClassification> &labels)
{
    NeuralAudioClasses classes;
    for (const auto &classification : labels.mid(0, maximumLabels)) {
        if (classification.confidence <= minimumConfidence)
            continue;
        // The keywords are lower case and the search is case-sensitive, so the label is lowered
        // first.
        const QString label = classification.identifier.toLower();
        for (const auto &row : classKeywords()) {
            if (containsKeyword(label, row))
                classes.*row.field = std::max(classes.*row.field, classification.confidence);
        }
    }
    return classes;
}

NeuralAudioClasses NeuralAudioClasses::blendedToward(const NeuralAudioClasses &result) const
{
    // Moving from 0.2 towards 1.0 gives 0.65 * 1.0 + 0.35 * 0.2 = 0.72.
    const auto blend = [](double old, double now) { return 0.65 * now + 0.35 * old; };
    return { blend(percussion, result.percussion), blend(voice, result.voice),
        blend(music, result.music), blend(applause, result.applause) };
}
