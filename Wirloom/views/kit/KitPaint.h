#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

class QPainter;
class QWidget;

// The small drawing vocabulary the controls share.
namespace KitPaint {
QColor withOpacity(const QColor &colour, qreal opacity);
QColor white(qreal opacity);
QColor black(qreal opacity);
// Straight blend of two colours, alpha included, for animated changes.
QColor mix(const QColor &from, const QColor &to, qreal amount);
qreal mix(qreal from, qreal to, qreal amount);
QPainterPath roundedRect(const QRectF &rect, qreal radius);
// The outline that stroking roundedRect(rect, radius) with a pen `width` wide would cover, as a
// shape to fill. Filled, it looks the same as the stroke and costs a fraction of it: Qt's
// antialiased stroker is by far the dearest part of a small live widget's paint.
QPainterPath outline(const QRectF &rect, qreal radius, qreal width = 1.0);
// The same for a circle.
QPainterPath circleOutline(const QPointF &centre, qreal radius, qreal width);
// Fills a solid rectangle in bands of a few dozen lines. The raster painter cuts a taller solid
// fill into jobs for the global thread pool and waits for them, which on the thread that routes
// costs far more than filling: a tall view painting on every scroll fills this way.
void fillInBands(QPainter &painter, const QRect &rect, const QColor &colour);
// Clamps to 0…1; NaN counts as 0, so no drawing ever sees it.
qreal clampUnit(qreal value);

// A focus ring only after keyboard navigation: a mouse click should not leave a ring behind.
bool showsKeyboardFocus(const QWidget *widget);
void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius);
} // namespace KitPaint
