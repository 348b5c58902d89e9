#pragma once

#include "ModuleInspectorSection.h"

// Makes the module section of a route: the one place that knows which section shows which kind
// of input module, so that the sections' common base knows none of them.
namespace ModuleSections {
// The section of the route's module; none for a route of another kind.
ModuleInspectorSection *create(AppModel &model, const ConnectionRoute &route,
    ModuleInspectorSection::RouteUpdate onUpdateRoute, QWidget *parent = nullptr);
// The section of a document route: its changes go to the document's route with that id
// (nothing once that route is gone), and it shows that route after each document write.
ModuleInspectorSection *forDocumentRoute(
    AppModel &model, const ConnectionRoute &route, QWidget *parent = nullptr);
} // namespace ModuleSections
