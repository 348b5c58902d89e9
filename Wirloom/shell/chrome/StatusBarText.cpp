/*
 * Builds the status bar's strings from values handed in, without keeping state. The summary is a
 * list of parts joined at the end, so an optional part can be left out without a stray separator.
 * Translated texts go through L; the others read the same in both languages.
 */
#include "StatusBarText.h"

#include "model/Localization.h"

#include <algorithm>

namespace StatusBarText {
QString summary(
    const ConnectionDocument &document, qsizetype midiDevices, qsizetype oscQueryServers)
{
    // Only the first figure looks at isEnabled; the second is the size of the whole list, so two
    // enabled routes out of three give "2/3".
    const auto enabled = std::count_if(document.routes.cbegin(), document.routes.cend(),
        [](const ConnectionRoute &route) { return route.isEnabled; });
    const QString counts
        = QString::number(enabled) + QLatin1Char('/') + QString::number(document.routes.size());
    QStringList parts { L(counts + QStringLiteral(" routes actives"),
                            counts + QStringLiteral(" active routes")),
        QString::number(midiDevices) + QStringLiteral(" MIDI"),
        QString::number(oscQueryServers) + QStringLiteral(" OSCQuery") };
    // There is no fallback to the first preset here, unlike PresetChips::highlightedPreset, so a
    // chip can be highlighted while this line names no preset.
    if (const std::optional<ConnectionSnapshot> preset = document.activeSnapshot())
        parts.append(QStringLiteral("Preset: ") + preset->name);
    return parts.join(QStringLiteral(" · "));
}

QString ports(quint16 routingPort, quint16 controlPort)
{
    return QStringLiteral("OSC :") + QString::number(routingPort) + QStringLiteral(" · Ctrl :")
        + QString::number(controlPort);
}

QString versionText(const AppVersion &version)
{
    if (!version.build)
        return version.version;
    return version.version + QStringLiteral(" (") + *version.build + QLatin1Char(')');
}

QString updateBadge(const QString &release)
{
    // L chooses the prefix alone and the release follows it, so the release must come without a
    // "v" of its own: "1.5.0" gives "↑ Update v1.5.0".
    return L(QStringLiteral("↑ MAJ v"), QStringLiteral("↑ Update v")) + release;
}

QString updateToolTip(const QString &release)
{
    return L(
        QStringLiteral("Une mise à jour Wirloom v") + release + QStringLiteral(" est disponible"),
        QStringLiteral("Wirloom v") + release + QStringLiteral(" update is available"));
}
} // namespace StatusBarText
