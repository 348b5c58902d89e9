#include "SnapshotRenderer.h"

#include "OffscreenRender.h"
#include "SnapshotViews.h"
#include "shell/AppModel.h"
#include "shell/SnapshotPreparation.h"
#include "views/kit/Theme.h"
#include "views/window/ContentView.h"

#include <QMutex>
#include <QThreadPool>
#include <memory>
#include <utility>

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

// The main window's content for the HTTP API: built on the first picture (or ahead), kept shown
// off screen and following the model as the window does, so that a picture is only painted, in
// steps. It goes with the model.
ContentView &keptWindow(AppModel &model, QSize size)
{
    std::unique_ptr<QObject> &kept = model.keptSnapshotView();
    if (auto *view = qobject_cast<ContentView *>(kept.get())) {
        if (view->size() != size)
            view->resize(size);
        return *view;
    }
    auto view = std::make_unique<ContentView>(model, ContentView::Presentation::offscreen);
    // Shown, but no window a user closes: the application quits without it.
    view->setAttribute(Qt::WA_QuitOnClose, false);
    OffscreenRender::showOffscreen(*view, size);
    // Painted only into pictures: not mapped, its live widgets' updates never repaint it.
    view->setAttribute(Qt::WA_Mapped, false);
    kept = std::move(view);
    return static_cast<ContentView &>(*kept);
}

// The kept window's canvas, handed back by the encoder once its picture is encoded, for the next
// picture to draw into.
struct SpareCanvas {
    QMutex mutex;
    QImage image;
};

SpareCanvas &spareCanvas()
{
    static SpareCanvas spare;
    return spare;
}

DrawnPicture renderKeptWindow(AppModel &model, QSize size)
{
    QImage reused;
    {
        const QMutexLocker lock(&spareCanvas().mutex);
        reused = std::exchange(spareCanvas().image, QImage());
    }
    const auto drawing = std::make_shared<OffscreenRender::BandedDrawing>(
        keptWindow(model, size), Theme::background(), std::move(reused));
    return DrawnPicture([drawing] { return drawing->step(); },
        [image = drawing->image()]() -> std::optional<QByteArray> {
            if (!*image)
                return std::nullopt;
            std::optional<QByteArray> png = OffscreenRender::encodePNG(**image);
            const QMutexLocker lock(&spareCanvas().mutex);
            spareCanvas().image = std::move(**image);
            return png;
        });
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
    if (request.keepsWindow && request.size.width() > 1 && request.size.height() > 1)
        return renderKeptWindow(model, request.size);
    return renderWindow(model, request.size);
}

void keepWindow(AppModel &model)
{
    keptWindow(model, SnapshotRequest::windowSize);
    // The first picture's canvas too, made on another thread: touching its pages takes tens of
    // milliseconds that neither routing nor the first picture should wait for.
    QThreadPool::globalInstance()->start([background = Theme::background()] {
        QImage canvas = OffscreenRender::canvas(SnapshotRequest::windowSize, background);
        const QMutexLocker lock(&spareCanvas().mutex);
        if (spareCanvas().image.isNull())
            spareCanvas().image = std::move(canvas);
    });
}
} // namespace SnapshotRenderer
