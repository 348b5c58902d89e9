// Off-screen pictures of the view model's views, through the renderer the executable installs.
#include "AppModel.h"
#include "SnapshotPreparation.h"

#include <QPointer>

namespace {
// One renderer for the whole process, shared by every model and created on first use. It is empty
// until setSnapshotRenderer is called, so both render methods test it first.
AppModel::SnapshotRenderer &installedRenderer()
{
    static AppModel::SnapshotRenderer renderer;
    return renderer;
}
} // namespace

void AppModel::setSnapshotRenderer(SnapshotRenderer renderer)
{
    installedRenderer() = std::move(renderer);
}

std::optional<QByteArray> AppModel::renderSnapshot(const SnapshotRequest &request)
{
    const SnapshotRenderer &renderer = installedRenderer();
    if (!renderer)
        return std::nullopt;
    std::optional<DrawnPicture> picture = renderer(*this, request);
    return picture ? picture->encode() : std::nullopt;
}

std::optional<DrawnPicture> AppModel::renderSnapshotForAPI(const QString &view)
{
    const SnapshotRenderer &renderer = installedRenderer();
    if (!renderer)
        return std::nullopt;
    // A view that needs state prepared is drawn from a temporary model, so the preparation does
    // not disturb the one the operator is using. Other views are drawn from this model directly.
    if (!SnapshotPreparation::preparesState(view)) {
        SnapshotRequest request { view };
        request.keepsWindow = true;
        return renderer(*this, request);
    }
    AppModel scratch(false, false);
    return renderer(scratch, SnapshotRequest { view });
}

void AppModel::installSnapshotRenderer()
{
    // The controller keeps this callback, which could outlive the model. The QPointer turns null
    // when the model is destroyed, and the call then returns nothing.
    m_controller->setSnapshotRenderer(
        [model = QPointer<AppModel>(this)](const QString &view) -> std::optional<DrawnPicture> {
            if (!model)
                return std::nullopt;
            return model->renderSnapshotForAPI(view);
        });
}
