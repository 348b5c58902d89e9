#pragma once

class QString;
class QWidget;

// The kit's one rule for a text cut with an ellipsis: while cut, the widget's tooltip shows the
// whole text, above the tooltip its owner gave it if any; once whole again, the owner's tooltip
// (or none) comes back. A tooltip the owner sets meanwhile is kept as the owner's.
namespace ElisionToolTip {
void follow(QWidget &widget, const QString &whole, bool elided);
} // namespace ElisionToolTip
