#pragma once

class QApplication;
class QWidget;

// A list or table repaints its whole content each time its window gains or loses activation, in
// case its selection looks different in an inactive window; a sheet opening over the main window
// and closing again did that twice, repainting the inspector's parameter browser (about 5 ms
// each time, on the thread that routes). When a view's palette is the same active and inactive,
// as the application's is, nothing it shows changes, and the view is not told: only views whose
// palette differs between the two still repaint.
//
// Qt also walks every widget of a window to tell it that the window was activated, deactivated,
// blocked by a window-modal sheet or unblocked: about 1.5 ms each over the routes table's
// rows, four times a sheet. A container whose widgets show nothing that depends on any of these
// is marked steady, and the walk stops at it.
namespace SteadyActivation {
// Installs the filter for every window of the application, once.
void install(QApplication &application);

// Marks `container`: neither it nor anything inside it looks or behaves differently when its
// window is inactive or blocked by a modal window, so none of them is told. The keyboard focus
// still moves in and out as usual.
void markSteady(QWidget &container);
} // namespace SteadyActivation
