/*
 * Supplies the controls with colours, blends and shapes, and paints bands and focus rings.
 * Opacities and colour blends pass through `clampUnit`, and the ring is built from `outline` and
 * `withOpacity`, so a change to one of these helpers reaches many controls.
 */
#include "KitPaint.h"

#include "Theme.h"

#include <QPainter>
#include <QWidget>

namespace KitPaint {
QColor withOpacity(const QColor &colour, qreal opacity)
{
    QColor result = colour;
    result.setAlphaF(static_cast<float>(clampUnit(opacity)));
    return result;
}

QColor white(qreal opacity)
{
    return withOpacity(Qt::white, opacity);
}

QColor black(qreal opacity)
{
    return withOpacity(Qt::black, opacity);
}

QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    const qreal t = clampUnit(amount);
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF(), t)),
        static_cast<float>(mix(from.greenF(), to.greenF(), t)),
        static_cast<float>(mix(from.blueF(), to.blueF(), t)),
        static_cast<float>(mix(from.alphaF(), to.alphaF(), t)));
}

qreal mix(qreal from, qreal to, qreal amount)
{
    // Not clamped, unlike the colour blend: an amount of 1.5 between 2 and 4 gives 5.
    return from + (to - from) * amount;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath outline(const QRectF &rect, qreal radius, qreal width)
{
    const qreal half = width / 2.0;
    QPainterPath path;
    // With the odd-even rule the inner shape cuts a hole in the outer one, leaving only the ring
    // between them.
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(rect.adjusted(-half, -half, half, half), radius + half, radius + half);
    // A radius of 3.5 and a width of 1 give corners of 4 outside and 3 inside; a radius below half
    // the width would go negative without the floor.
    const qreal inner = qMax<qreal>(radius - half, 0.0);
    path.addRoundedRect(rect.adjusted(half, half, -half, -half), inner, inner);
    return path;
}

QPainterPath circleOutline(const QPointF &centre, qreal radius, qreal width)
{
    const qreal half = width / 2.0;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(centre, radius + half, radius + half);
    path.addEllipse(centre, qMax<qreal>(radius - half, 0.0), qMax<qreal>(radius - half, 0.0));
    return path;
}

void fillInBands(QPainter &painter, const QRect &rect, const QColor &colour)
{
    // Short enough to stay on this thread at twice the device pixel ratio as well.
    constexpr int band = 32;
    // `QRect::bottom()` is the last row inside, hence the + 1 below: 70 rows from 0 are filled as
    // 32, 32 and 6.
    for (int top = rect.top(); top <= rect.bottom(); top += band)
        painter.fillRect(
            QRect(rect.left(), top, rect.width(), qMin(band, rect.bottom() + 1 - top)), colour);
}

qreal clampUnit(qreal value)
{
    // Negated because NaN fails every comparison and so lands here too.
    if (!(value > 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

bool showsKeyboardFocus(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Theme::accent(), 0.6));
    // The inset keeps the one-pixel ring inside `rect`, where the widget's edge cannot clip it.
    painter.drawPath(outline(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
}
} // namespace KitPaint
