/*
 * Ties each sort mode to its raw value and its French and English titles, in static storage that
 * outlives the returned span.
 */
#include "RouteSortMode.h"

namespace {
constexpr VocabularyEntry<RouteSortMode> routeSortModeEntries[] = {
    { RouteSortMode::byDestination, "byDestination", "Par destination", "By Destination" },
    { RouteSortMode::byInput, "byInput", "Par entrée (CC / Canal)", "By Input (CC / Channel)" },
};
} // namespace

std::span<const VocabularyEntry<RouteSortMode>> Vocabulary<RouteSortMode>::entries()
{
    return routeSortModeEntries;
}
