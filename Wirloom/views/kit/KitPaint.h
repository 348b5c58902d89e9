#pragma once

#include <QColor>
#include <QPainterPath>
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
// Clamps to 0…1; NaN counts as 0, so no drawing ever sees it.
qreal clampUnit(qreal value);

// A focus ring only after keyboard navigation: a mouse click should not leave a ring behind.
bool showsKeyboardFocus(const QWidget *widget);
void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius);
} // namespace KitPaint
