#include "KitStyle.h"

#include "KitPaint.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
constexpr int boxSize = 14;
constexpr qreal boxRadius = 3.5;

void drawCheckBox(const QStyleOption &option, QPainter &painter)
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool checked = option.state & QStyle::State_On;
    const bool partly = option.state & QStyle::State_NoChange;
    const bool hovered = enabled && (option.state & QStyle::State_MouseOver);
    // A ring only after keyboard navigation, as on the kit's other controls.
    const bool focused = enabled && (option.state & QStyle::State_HasFocus)
        && (option.state & QStyle::State_KeyboardFocusChange);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (checked || partly) {
        painter.setBrush(enabled ? Theme::accent() : KitPaint::withOpacity(Theme::accent(), 0.35));
        painter.drawPath(KitPaint::roundedRect(box, boxRadius));
        if (focused) {
            painter.setBrush(Theme::text());
            painter.drawPath(KitPaint::outline(box, boxRadius, 1.5));
        }
    } else {
        painter.setBrush(Theme::background());
        painter.drawPath(KitPaint::roundedRect(box, boxRadius));
        const QColor edge = !enabled ? Theme::textFaint()
            : focused                ? Theme::accent()
            : hovered                ? Theme::text()
                                     : Theme::textDim();
        painter.setBrush(edge);
        painter.drawPath(KitPaint::outline(box, boxRadius, focused ? 1.75 : 1.25));
    }
    const QColor mark
        = enabled ? Theme::background() : KitPaint::withOpacity(Theme::background(), 0.7);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.71);
        tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.31);
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else if (partly) {
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(box.left() + box.width() * 0.27, box.center().y()),
            QPointF(box.right() - box.width() * 0.27, box.center().y()));
    }
    painter.restore();
}
} // namespace

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_IndicatorCheckBox && option && painter) {
        drawCheckBox(*option, *painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int KitStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return boxSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
