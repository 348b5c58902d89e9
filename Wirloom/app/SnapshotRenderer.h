#pragma once

#include "controller/DrawnPicture.h"
#include "shell/SnapshotRequest.h"

#include <optional>

class AppModel;

// Draws a view of a model off screen: the model is first prepared for the view when the view
// shows a prepared state, then the view's row in SnapshotViews is drawn over the panel colour,
// or, for any other name, the main window's content over the window background at the asked
// size. Shows no sheet, alert or prompt. The application installs it in every view model. Only
// the drawing happens here: the picture it gives back is encoded when the caller asks. A request
// that keeps the window (the HTTP API's) draws the model's kept content instead of building one:
// the picture is then painted in steps, which its holder runs one per turn of the event loop.
namespace SnapshotRenderer {
std::optional<DrawnPicture> render(AppModel &model, const SnapshotRequest &request);
// Builds ahead the window's content that the model's kept pictures draw, and the canvas the first
// is drawn into, so that the first picture is as short on the main thread as the others.
void keepWindow(AppModel &model);
} // namespace SnapshotRenderer
