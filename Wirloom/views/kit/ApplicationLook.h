#pragma once

#include <QPalette>

class QApplication;

// The dark look of every window: the Fusion style, a palette made from `Theme` and the interface
// font. Qt 6.4 has no colour-scheme switch, so the palette is set by hand.
namespace ApplicationLook {
QPalette palette();
void apply(QApplication &application);
} // namespace ApplicationLook
