#pragma once

class QApplication;

// A list or table repaints its whole content each time its window gains or loses activation, in
// case its selection looks different in an inactive window; a sheet opening over the main window
// and closing again did that twice, repainting the inspector's parameter browser (about 5 ms
// each time, on the thread that routes). When a view's palette is the same active and inactive,
// as the application's is, nothing it shows changes, and the view is not told: only views whose
// palette differs between the two still repaint.
namespace SteadyActivation {
// Installs the filter for every window of the application, once.
void install(QApplication &application);
} // namespace SteadyActivation
