/*
 * Supplies the raw value and the French and English labels of each action, as a span over a static
 * table.
 */
#include "RouteActionKind.h"

namespace {
// Raw values are spelled out by hand and can differ from the enumerator: switchConfiguration is
// "switch_config".
constexpr VocabularyEntry<RouteActionKind> routeActionKindEntries[] = {
    { RouteActionKind::oscMessage, "osc_message", "Message OSC", "OSC Message" },
    { RouteActionKind::oscForward, "osc_forward", "Relais OSC direct", "Direct OSC Forward" },
    { RouteActionKind::recallSnapshot, "recall_snapshot", "Rappel de Preset / Snapshot",
        "Preset / Snapshot Recall" },
    { RouteActionKind::switchConfiguration, "switch_config", "Changer de Configuration",
        "Switch Configuration" },
    { RouteActionKind::toggleGroup, "toggle_group", "Activer / Couper un #groupe",
        "Toggle #group" },
};
} // namespace

std::span<const VocabularyEntry<RouteActionKind>> Vocabulary<RouteActionKind>::entries()
{
    return routeActionKindEntries;
}
