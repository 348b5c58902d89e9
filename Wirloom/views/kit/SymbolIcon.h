#pragma once

#include <QColor>
#include <QPixmap>
#include <QStringList>

// The interface's symbols by their platform names ("play.fill", "gamecontroller.fill"), drawn
// from a committed subset of the Tabler Icons (MIT, see symbols/LICENSE) and tinted in one colour.
namespace SymbolIcon {
// Symbols are sized like text: a symbol "at 12" sits beside 12-pixel text. Its square box is a
// little larger, since the icons leave a margin inside their box.
qreal boxFor(qreal pointSize);

// A square pixmap `size` logical pixels wide in `colour`. An unknown name gives a plain drawn
// glyph of the same size, so a misspelt symbol shows as a placeholder rather than nothing.
QPixmap get(const QString &name, qreal size, const QColor &colour);
bool isKnown(const QString &name);
QStringList knownNames();
} // namespace SymbolIcon
