#pragma once

#include <QPalette>

class QApplication;

// The dark look and feel of every window: the kit's style (Fusion with its own check box), a
// palette made from `Theme`, the interface font, the wheel policy (`WheelPolicy`) and lists that
// keep still when their window's activation changes (`SteadyActivation`). Qt 6.4 has
// no colour-scheme switch, so the palette is set by hand.
namespace ApplicationLook {
QPalette palette();
void apply(QApplication &application);
} // namespace ApplicationLook
