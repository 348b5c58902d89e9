#pragma once

class QApplication;
class QWidget;

// The wheel scrolls; it never edits. A wheel turn over a combo box, slider, spin box, field,
// switch, fader, tab bar or any other control, focused or not, goes to the nearest scroll area
// around it that can still move, so scrolling a pane or a sheet over its controls never changes a
// value. Only scroll areas (their viewports and scroll bars), menus and widgets that scroll a
// list of their own (`letScroll`) take the wheel. Controls never take focus from the wheel.
// The turns handed to a scroll area move it at most once a frame: the notches that follow the
// first within a frame, going the same way, land together at the frame's end.
namespace WheelPolicy {
// Installs the policy for every window of the application, once.
void install(QApplication &application);
// A widget that scrolls its own content with the wheel (and changes no value doing so).
void letScroll(QWidget &widget);
bool takesWheel(const QWidget &widget);
} // namespace WheelPolicy
