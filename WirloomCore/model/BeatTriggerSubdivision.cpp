/*
 * Supplies the table that ties each beat output to its raw text and its French and English labels.
 * Code reaches it through Vocabulary::entries().
 */
#include "BeatTriggerSubdivision.h"

namespace {
// The second column is the raw text. ConnectionSource::oscEquivalentPath appends it, so downbeat
// gives "/audio/beat/downbeat", a key under which presets store values; a changed text would no
// longer find them.
constexpr VocabularyEntry<BeatTriggerSubdivision> beatTriggerSubdivisionEntries[] = {
    { BeatTriggerSubdivision::everyBeat, "every_beat", "Chaque temps · Tactus (Beat 1/1)",
        "Every Beat · Tactus (1/1)" },
    { BeatTriggerSubdivision::downbeat, "downbeat", "Temps fort · Mesure (Downbeat 1/4)",
        "Downbeat · Bar (1/4)" },
    { BeatTriggerSubdivision::halfBar, "half_bar", "Blanche (Temps 1 & 3)",
        "Half-Bar (Beats 1 & 3)" },
    { BeatTriggerSubdivision::eighthNote, "eighth_note", "Subdivision · Croches (2× / temps)",
        "Subdivision · Eighth Notes (2×)" },
    { BeatTriggerSubdivision::phraseStart, "phrase_start",
        "Début de Phrase · Respiration (RudazOdadudev)",
        "Phrase Start · Breathing (RudazOdadudev)" },
    { BeatTriggerSubdivision::rhythmDensity, "rhythm_density",
        "Densité Rythmique & Intensité (0…1)", "Rhythmic Density & Intensity (0…1)" },
    { BeatTriggerSubdivision::rhythmConfidence, "rhythm_confidence",
        "Stabilité du Groove vs Rubato (0…1)", "Groove Stability vs Rubato (0…1)" },
    { BeatTriggerSubdivision::bpmContinuous, "bpm_continuous", "Tempo continu (BPM)",
        "Continuous Tempo (BPM)" },
};
} // namespace

std::span<const VocabularyEntry<BeatTriggerSubdivision>>
Vocabulary<BeatTriggerSubdivision>::entries()
{
    // The span only points at the array, which has static storage and so outlives every caller.
    return beatTriggerSubdivisionEntries;
}
