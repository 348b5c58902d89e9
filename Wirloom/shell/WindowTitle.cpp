/*
 * Composes the window's texts from a document. Both functions share one helper for what follows
 * the name, so a change there reaches the title and the subtitle alike.
 */
#include "WindowTitle.h"

#include "model/ConnectionDocument.h"

namespace {
QString afterName(const ConnectionDocument &document, bool energySaverMode)
{
    const std::optional<ConnectionSnapshot> preset = document.activeSnapshot();
    return QStringLiteral(" › ") + (preset ? preset->name : QStringLiteral("Default Mapping"))
        + QStringLiteral(" · ") + QString::number(document.routes.size())
        + QStringLiteral(" routes")
        + (energySaverMode ? QStringLiteral(" · ÉCO Ctrl+Shift+E") : QStringLiteral(" · 120 Hz"));
}
} // namespace

namespace WindowTitle {
QString subtitle(const ConnectionDocument &document, bool energySaverMode)
{
    return document.name + afterName(document, energySaverMode);
}

QString title(const ConnectionDocument &document, bool energySaverMode)
{
    // Qt reads "[*]" as the modified mark; a name holding it keeps it as text when doubled.
    QString name = document.name;
    // Doubled before the real mark is appended, or that one would be escaped too. A name "A[*]"
    // gives "A[*][*][*]", which Qt shows as "A[*]" followed by the mark.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return QStringLiteral("Wirloom — ") + name + QStringLiteral("[*]")
        + afterName(document, energySaverMode);
}
} // namespace WindowTitle
