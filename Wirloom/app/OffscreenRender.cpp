#include "OffscreenRender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace {
// Layout requests and polish travel as posted events to each widget; a render delivers those of
// its own widgets and, of other objects, nothing that runs their code beyond a layout. Polish and
// layout requests go to every widget in one pass each: asked for child by child, the whole queue
// of posted events is scanned once per child, which made this the drawing's largest cost. The
// shown window's own repaint request is left out: the picture is the one paint.
void deliverOwnPostedEvents(QWidget &widget)
{
    for (const QEvent::Type type : { QEvent::PolishRequest, QEvent::LayoutRequest })
        QCoreApplication::sendPostedEvents(nullptr, type);
    QCoreApplication::sendPostedEvents(&widget, QEvent::MetaCall);
    const QList<QObject *> children = widget.findChildren<QObject *>();
    for (QObject *child : children)
        QCoreApplication::sendPostedEvents(child, 0);
}

void settle(QWidget &widget)
{
    for (int pass = 0; pass < 2; ++pass) {
        deliverOwnPostedEvents(widget);
        if (QLayout *layout = widget.layout())
            layout->activate();
    }
}
} // namespace

namespace OffscreenRender {
std::optional<QImage> draw(QWidget &widget, QSize size, const QColor &background)
{
    if (size.width() <= 1 || size.height() <= 1)
        return std::nullopt;
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    widget.show();
    settle(widget);
    // Opaque: the PNG needs no alpha channel, which would cost a conversion per pixel.
    QImage image(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    widget.hide();
    return image;
}

std::optional<QByteArray> encodePNG(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> png(QWidget &widget, QSize size, const QColor &background)
{
    const std::optional<QImage> image = draw(widget, size, background);
    return image ? encodePNG(*image) : std::nullopt;
}

QSize fittingSize(QWidget &widget)
{
    widget.ensurePolished();
    if (QLayout *layout = widget.layout())
        layout->activate();
    // The hint within the widget's own limits: a sheet of fixed width asks for at least that.
    widget.adjustSize();
    return widget.size().expandedTo(QSize(1, 1));
}
} // namespace OffscreenRender
