#include "OffscreenRender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>
#include <cstring>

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

void paint(QWidget &widget, QImage &image, const QRect &area)
{
    widget.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
}

// Rows painted per band: a band costs every widget it crosses, so not much less than a row of
// the routes table. A band is painted with `bandMargin` rows more on either side and only its own
// rows are kept: a view paints only the items that cross what it is asked to paint, and an
// item's edge may spill a row or two past it.
constexpr int bandHeight = 64;
constexpr int bandMargin = 16;
constexpr qint64 stepBudgetNs = 1'000'000;
} // namespace

namespace OffscreenRender {
// Opaque: the PNG needs no alpha channel, which would cost a conversion per pixel.
QImage canvas(QSize size, const QColor &background)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(background);
    return image;
}

std::optional<QImage> draw(QWidget &widget, QSize size, const QColor &background)
{
    if (size.width() <= 1 || size.height() <= 1)
        return std::nullopt;
    showOffscreen(widget, size);
    QImage image = canvas(size, background);
    paint(widget, image, QRect(QPoint(), size));
    widget.hide();
    return image;
}

void showOffscreen(QWidget &widget, QSize size)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    widget.show();
    settle(widget);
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

BandedDrawing::BandedDrawing(QWidget &widget, const QColor &background, QImage reused)
    : m_widget(&widget)
    , m_background(background)
{
    if (reused.size() == widget.size() && reused.format() == QImage::Format_RGB32
        && reused.isDetached())
        m_canvas = std::move(reused);
    else
        m_canvas = canvas(widget.size(), background);
}

bool BandedDrawing::step()
{
    if (!m_widget)
        return false;
    QElapsedTimer clock;
    clock.start();
    // Only what is pending: the event loop has laid out the rest since the last step.
    for (const QEvent::Type type : { QEvent::PolishRequest, QEvent::LayoutRequest })
        QCoreApplication::sendPostedEvents(nullptr, type);
    const int width = m_canvas.width();
    const int height = m_canvas.height();
    do {
        const int rows = std::min(bandHeight, height - m_paintedRows);
        const int top = std::max(0, m_paintedRows - bandMargin);
        const int bottom = std::min(height, m_paintedRows + rows + bandMargin);
        QImage band = canvas(QSize(width, bottom - top), m_background);
        paint(*m_widget, band, QRect(0, top, width, bottom - top));
        for (int row = 0; row < rows; ++row)
            std::memcpy(m_canvas.scanLine(m_paintedRows + row),
                band.constScanLine(m_paintedRows - top + row), std::size_t(band.bytesPerLine()));
        m_paintedRows += rows;
    } while (m_paintedRows < height && clock.nsecsElapsed() < stepBudgetNs);
    if (m_paintedRows < height)
        return true;
    *m_image = std::move(m_canvas);
    return false;
}
} // namespace OffscreenRender
