/*
 * Turns the learning and energy-saver states into the top bar's wording. The functions keep no
 * state, so a change shows only once they are called again.
 */
#include "TopBarText.h"

#include "model/Localization.h"

namespace TopBarText {
QString paletteTitle(bool isLearning, const std::optional<ConnectionSource> &lastLearned)
{
    // Tested before lastLearned, so a source left from earlier learning is not shown once learning
    // is off.
    if (!isLearning)
        return QStringLiteral("OSCQuery & Learn");
    if (lastLearned)
        return QStringLiteral("Learn: ") + lastLearned->displayTitle({});
    return QStringLiteral("Learn + OSCQuery…");
}

QString energySaverBadge(bool isEnergySaverMode)
{
    if (isEnergySaverMode)
        return L(QStringLiteral("Éco Ctrl+Shift+E"), QStringLiteral("Eco Ctrl+Shift+E"));
    // This text is the same in both languages, so it skips L.
    return QStringLiteral("120 Hz Ctrl+Shift+E");
}

QString energySaverToolTip()
{
    return L(QStringLiteral("Basculer le mode Économie d'Énergie Minimaliste (Alt+Tab / "
                            "Ctrl+Shift+E) : affichage minimaliste 0 % GPU ou affichage fluide "
                            "120 Hz"),
        QStringLiteral("Toggle Minimalist Energy-Saver Mode (Alt+Tab / Ctrl+Shift+E): 0% GPU "
                       "minimalist stage bar or 120 Hz fluid display"));
}
} // namespace TopBarText
