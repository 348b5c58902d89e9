/*
 * Holds a single picture at a time, so a call with a different size, pixel ratio or key overwrites
 * the one before, and the returned reference then shows the new content.
 */
#include "LayerCache.h"

#include <QPainter>
#include <QWidget>

const QPixmap &LayerCache::layer(
    const QWidget &widget, QSize size, const QString &key, const Painter &paint)
{
    const qreal pixelRatio = widget.devicePixelRatioF();
    if (size == m_size && pixelRatio == m_pixelRatio && key == m_key && !m_pixmap.isNull())
        return m_pixmap;
    m_size = size;
    m_pixelRatio = pixelRatio;
    m_key = key;
    // Allocated in device pixels: 100 by 50 at ratio 2 gives 200 by 100, while `paint` still draws
    // in 100 by 50.
    m_pixmap = QPixmap(size * pixelRatio);
    m_pixmap.setDevicePixelRatio(pixelRatio);
    m_pixmap.fill(Qt::transparent);
    QPainter painter(&m_pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, size);
    return m_pixmap;
}
