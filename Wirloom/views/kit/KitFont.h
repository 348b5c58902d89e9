#pragma once

#include <QFont>

namespace KitFont {
// The interface's font at `size` logical pixels: DejaVu Sans, or DejaVu Sans Mono when
// `monospaced`. Sizes are fractional (10.5 stays 10.5 pixels), so they go through point sizes at
// the screen's logical resolution rather than through whole pixel sizes.
QFont make(qreal size, QFont::Weight weight = QFont::Normal, bool monospaced = false);
} // namespace KitFont
