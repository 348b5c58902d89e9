/*
 * Swaps a widget's tooltip between its owner's and the whole text, keeping its memory in two
 * dynamic properties of the widget, so callers hold no state.
 */
#include "ElisionToolTip.h"

#include "PlainText.h"

#include <QVariant>
#include <QWidget>

namespace {
// The tooltip last set here, and the owner's, kept on the widget itself.
constexpr const char *setHere = "elisionToolTipSet";
constexpr const char *owners = "elisionToolTipOwner";

QString asRichText(const QString &toolTip)
{
    return toolTip.startsWith(QLatin1String("<p")) ? toolTip : PlainText::toolTip(toolTip);
}
} // namespace

namespace ElisionToolTip {
void follow(QWidget &widget, const QString &whole, bool elided)
{
    const QString current = widget.toolTip();
    // A tooltip other than the one last set here came from the owner, so it becomes the one to
    // restore.
    if (current != widget.property(setHere).toString())
        widget.setProperty(owners, current);
    const QString owner = widget.property(owners).toString();
    QString wanted = owner;
    if (elided && !whole.isEmpty())
        wanted = PlainText::toolTip(whole) + (owner.isEmpty() ? QString() : asRichText(owner));
    widget.setProperty(setHere, wanted);
    if (wanted != current)
        widget.setToolTip(wanted);
}
} // namespace ElisionToolTip
