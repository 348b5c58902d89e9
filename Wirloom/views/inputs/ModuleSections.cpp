/*
 * Picks the section class by the kind of the route's source and, for a document route, wires it
 * both ways: edits go to the model by route id, and the route is read back from the document on
 * each setlistChanged.
 */
#include "ModuleSections.h"

#include "AudioInspectorSection.h"
#include "BeatDetectorInspectorSection.h"
#include "HandInspectorSection.h"
#include "shell/AppModel.h"

namespace ModuleSections {
ModuleInspectorSection *create(AppModel &model, const ConnectionRoute &route,
    ModuleInspectorSection::RouteUpdate onUpdateRoute, QWidget *parent)
{
    switch (route.source.kind) {
    case SourceKind::audio:
        return new AudioInspectorSection(model, route, std::move(onUpdateRoute), parent);
    case SourceKind::beatDetector:
        return new BeatDetectorInspectorSection(model, route, std::move(onUpdateRoute), parent);
    case SourceKind::leapMotion:
        return new HandInspectorSection(model, route, std::move(onUpdateRoute), parent);
    // Callers must test for null, which a gamepad route gives, for example.
    default:
        return nullptr;
    }
}

ModuleInspectorSection *forDocumentRoute(
    AppModel &model, const ConnectionRoute &route, QWidget *parent)
{
    // The id is copied because both lambdas run later, when the route reference may no longer be
    // valid.
    const QUuid id = route.id;
    ModuleInspectorSection *section = create(
        model, route,
        [&model, id](const RouteMutation &mutation) { model.updateRoute(id, mutation); }, parent);
    if (!section)
        return nullptr;
    // Passing the section as context ends the connection when the section is deleted, so the
    // captured pointer is not used after that.
    QObject::connect(
        &model.controller(), &ConnectionController::setlistChanged, section, [section, &model, id] {
            const ConnectionDocument document = model.controller().document();
            for (const ConnectionRoute &candidate : document.routes) {
                if (candidate.id == id) {
                    section->setRoute(candidate);
                    return;
                }
            }
        });
    return section;
}
} // namespace ModuleSections
