/*
 * Gives each inspector tab its stored name with its French and English titles, in one static table
 * that entries() views without copying.
 */
#include "InspectorTab.h"

namespace {
constexpr VocabularyEntry<InspectorTab> inspectorTabEntries[] = {
    { InspectorTab::oscQuery, "oscQuery", "Explorateur OSCQuery", "OSCQuery Browser" },
    { InspectorTab::routeDetails, "routeDetails", "Détails de la Route", "Route Details" },
};
} // namespace

std::span<const VocabularyEntry<InspectorTab>> Vocabulary<InspectorTab>::entries()
{
    return inspectorTabEntries;
}
