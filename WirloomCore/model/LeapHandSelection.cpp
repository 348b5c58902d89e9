/*
 * Supplies the table that ties each hand choice to its raw value, French label and English label,
 * exposed as a span over static storage.
 */
#include "LeapHandSelection.h"

namespace {
constexpr VocabularyEntry<LeapHandSelection> leapHandSelectionEntries[] = {
    { LeapHandSelection::right, "right", "right (Main droite)", "right" },
    { LeapHandSelection::left, "left", "left (Main gauche)", "left" },
    { LeapHandSelection::any, "any", "any (Toute main)", "any" },
};
} // namespace

std::span<const VocabularyEntry<LeapHandSelection>> Vocabulary<LeapHandSelection>::entries()
{
    return leapHandSelectionEntries;
}
