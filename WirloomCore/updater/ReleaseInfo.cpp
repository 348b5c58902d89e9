/*
 * Picks the release notes to show: the interface language first, then the other, then a built-in
 * sentence.
 */
#include "ReleaseInfo.h"

#include "model/Localization.h"

namespace {
// Returns one of its arguments by reference; `other` may itself be absent or empty, so the caller
// checks again.
const std::optional<QString> &firstWithText(
    const std::optional<QString> &preferred, const std::optional<QString> &other)
{
    return preferred && !preferred->isEmpty() ? preferred : other;
}
} // namespace

QString ReleaseInfo::localizedNotes() const
{
    const std::optional<QString> &notes = Localization::isEnglish()
        ? firstWithText(notesEN, notesFR)
        : firstWithText(notesFR, notesEN);
    if (notes && !notes->isEmpty())
        return *notes;
    return L(QString::fromUtf8("Mise à jour de maintenance et d'améliorations."),
        QStringLiteral("Maintenance and feature update."));
}
