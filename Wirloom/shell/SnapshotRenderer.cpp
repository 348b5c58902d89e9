/*
 * Prepares the model, then draws a single view when the name finds one, else the whole main
 * window, as PNG data. The request's size counts only for the window. Preparation changes the
 * caller's model and is not undone afterwards.
 */
#include "SnapshotRenderer.h"

#include "OffscreenRender.h"
#include "SnapshotPreparation.h"
#include "SnapshotViews.h"
#include "shell/AppModel.h"
#include "views/kit/Theme.h"
#include "views/window/ContentView.h"

#include <memory>

namespace {
std::optional<QByteArray> renderView(AppModel &model, const SnapshotView &view)
{
    // The sheet's three callbacks do nothing, as there is no sheet around the widget.
    const WindowViews::SheetContext context { model, [] {}, [] {}, [] {} };
    const std::unique_ptr<QWidget> widget(view.build(context));
    // The fitting size is measured even when the view has its own, since value_or evaluates its
    // argument first.
    const QSize size = view.size.value_or(OffscreenRender::fittingSize(*widget));
    return OffscreenRender::png(*widget, size, Theme::panel());
}

std::optional<QByteArray> renderWindow(AppModel &model, QSize size)
{
    ContentView content(model, ContentView::Presentation::offscreen);
    return OffscreenRender::png(content, size, Theme::background());
}
} // namespace

namespace SnapshotRenderer {
std::optional<QByteArray> render(AppModel &model, const SnapshotRequest &request)
{
    // Comes before any widget is built, so that widgets are constructed from the prepared state.
    SnapshotPreparation::prepareForView(model, request.view);
    if (const std::optional<SnapshotView> view
        = SnapshotViews::find(request.view, request.fromCommandLine))
        return renderView(model, *view);
    return renderWindow(model, request.size);
}
} // namespace SnapshotRenderer
