/*
 * Picks the preset chip to highlight and builds the tooltips of the configuration and preset
 * chips, all from the arguments and without kept state. Each tooltip is assembled in full in
 * French and in English and the pair goes to L, so both wordings must change together.
 */
#include "PresetChips.h"

#include "model/Localization.h"

namespace PresetChips {
std::optional<QUuid> highlightedPreset(const ConnectionDocument &document)
{
    if (!document.activeSnapshotID) {
        if (document.snapshots.isEmpty())
            return std::nullopt;
        return document.snapshots.first().id;
    }
    // The first-preset fallback above is for an unset ID only. A set ID that finds no preset gives
    // none, so an unrelated preset is not highlighted.
    if (const std::optional<ConnectionSnapshot> active = document.activeSnapshot())
        return active->id;
    return std::nullopt;
}

QString configurationToolTip(const QString &title, qsizetype number)
{
    // The number is used twice, as shortcut digit and as OSC argument: 2 gives Ctrl+2 and /config
    // 2.
    const QString n = QString::number(number);
    return L(QStringLiteral("Activer la configuration « ") + title + QStringLiteral(" » (Ctrl+") + n
            + QStringLiteral(" ou OSC /config ") + n + QLatin1Char(')'),
        QStringLiteral("Activate configuration \"") + title + QStringLiteral("\" (Ctrl+") + n
            + QStringLiteral(" or OSC /config ") + n + QLatin1Char(')'));
}

QString presetToolTip(const QString &name)
{
    return L(QStringLiteral("Rappeler le preset « ") + name + QStringLiteral(" » (OSC : /preset ")
            + name + QStringLiteral(" ou MCP wirloom_recall_preset)"),
        QStringLiteral("Recall preset \"") + name + QStringLiteral("\" (OSC: /preset ") + name
            + QStringLiteral(" or MCP wirloom_recall_preset)"));
}
} // namespace PresetChips
