#pragma once

#include "model/ConnectionDocument.h"
#include "model/ConnectionRoute.h"
#include "model/SourceKind.h"

// The routes the inputs sheet starts from for the audio, beat detector and hand-tracking modules.
namespace ModuleDraftRoutes {
// What a module's pane edits while the document holds no route of it: new route and destination
// ids on every call, so that each opening of the sheet starts afresh. Any kind other than audio
// and beat detector gets the hand-tracking draft.
ConnectionRoute draft(SourceKind kind);
// The one destination of a route made with an add button: on the document's first target (none
// without targets), with the module's own address, memo and output type.
ConnectionDestination addedDestination(SourceKind kind, const ConnectionDocument &document);
// Whether the sheet shows a route list for the kind (audio, beat detector, hand tracking).
bool hasRouteList(SourceKind kind);
} // namespace ModuleDraftRoutes
