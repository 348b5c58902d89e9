#include "SnapshotRenderer.h"

#include "OffscreenRender.h"
#include "SnapshotViews.h"
#include "shell/AppModel.h"
#include "shell/SnapshotPreparation.h"
#include "views/kit/Theme.h"
#include "views/window/ContentView.h"

#include <memory>

namespace {
// The pixels alone go to the encoder: the widgets stay on this thread.
std::optional<DrawnPicture> encodedLater(std::optional<QImage> image)
{
    if (!image)
        return std::nullopt;
    return DrawnPicture([image = std::move(*image)] { return OffscreenRender::encodePNG(image); });
}

std::optional<DrawnPicture> renderView(AppModel &model, const SnapshotView &view)
{
    const WindowViews::SheetContext context { model, [] {}, [] {}, [] {} };
    const std::unique_ptr<QWidget> widget(view.build(context));
    const QSize size = view.size.value_or(OffscreenRender::fittingSize(*widget));
    return encodedLater(OffscreenRender::draw(*widget, size, Theme::panel()));
}

std::optional<DrawnPicture> renderWindow(AppModel &model, QSize size)
{
    ContentView content(model, ContentView::Presentation::offscreen);
    return encodedLater(OffscreenRender::draw(content, size, Theme::background()));
}
} // namespace

namespace SnapshotRenderer {
std::optional<DrawnPicture> render(AppModel &model, const SnapshotRequest &request)
{
    SnapshotPreparation::prepareForView(model, request.view);
    if (const std::optional<SnapshotView> view
        = SnapshotViews::find(request.view, request.fromCommandLine))
        return renderView(model, *view);
    return renderWindow(model, request.size);
}
} // namespace SnapshotRenderer
