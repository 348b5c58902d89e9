#pragma once

#include <QString>

class AppModel;

// What a model goes through before one of its views is drawn off screen. The views of the input
// modules and of the energy-saver stage show a prepared state (the simulated rig, a quick route,
// live values); every other view shows the model as it is.
namespace SnapshotPreparation {
// "inputs", "audio", "leap", "beat" and "eco".
bool preparesState(const QString &view);
// Brings the model into the state the view shows; nothing for views that show it as it is.
void prepareForView(AppModel &model, const QString &view);
// The command line's fresh model: the rig for every view but "welcome", and the pane, console,
// learn capture or reference document the view names. Returns the view to draw.
QString prepareForCommandLine(AppModel &model, const QString &view);
// The palette's views, drawn by the command line only.
bool isPaletteView(const QString &view);
} // namespace SnapshotPreparation
