/*
 * Wraps Fusion and takes over two pieces of its drawing, check box indicators and scroll bars,
 * while everything else goes on to the base style. Each override tests for its own element and a
 * usable option, hands over to a free function that paints it, and otherwise falls back to
 * `QProxyStyle`. The geometry of the scroll bar's parts is asked of the style itself, so what is
 * drawn matches where clicks land. Both main painting functions save and restore the painter,
 * which belongs to the caller.
 */
#include "KitStyle.h"

#include "KitPaint.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
// Reported by `pixelMetric` as the indicator's width and height, so layout and drawing agree on
// it.
constexpr int boxSize = 14;
constexpr qreal boxRadius = 3.5;

void drawCheckBox(const QStyleOption &option, QPainter &painter)
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool checked = option.state & QStyle::State_On;
    // The third state of a tristate box, drawn with a dash instead of a tick.
    const bool partly = option.state & QStyle::State_NoChange;
    const bool hovered = enabled && (option.state & QStyle::State_MouseOver);
    // A ring only after keyboard navigation, as on the kit's other controls.
    const bool focused = enabled && (option.state & QStyle::State_HasFocus)
        && (option.state & QStyle::State_KeyboardFocusChange);
    // A rect of 14 pixels gives a box of 13, whose edge runs through the middle of the outermost
    // pixels.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (checked || partly) {
        painter.setBrush(enabled ? Theme::accent() : KitPaint::withOpacity(Theme::accent(), 0.35));
        painter.drawPath(KitPaint::roundedRect(box, boxRadius));
        if (focused) {
            // An accent ring would vanish against the accent fill, so focus takes the text colour
            // here.
            painter.setBrush(Theme::text());
            painter.drawPath(KitPaint::outline(box, boxRadius, 1.5));
        }
    } else {
        painter.setBrush(Theme::background());
        painter.drawPath(KitPaint::roundedRect(box, boxRadius));
        // The first match wins: a focused box under the pointer shows the focus colour, not the
        // hover colour.
        const QColor edge = !enabled ? Theme::textFaint()
            : focused                ? Theme::accent()
            : hovered                ? Theme::text()
                                     : Theme::textDim();
        painter.setBrush(edge);
        painter.drawPath(KitPaint::outline(box, boxRadius, focused ? 1.75 : 1.25));
    }
    // The mark takes the background colour, so it looks cut out of the accent fill.
    const QColor mark
        = enabled ? Theme::background() : KitPaint::withOpacity(Theme::background(), 0.7);
    if (checked) {
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales with it: in a box of 13 it
        // starts at about (3.1, 6.8), turns at (5.6, 9.2) and ends at (10.0, 4.0).
        tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.71);
        tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.31);
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else if (partly) {
        painter.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
        // Inset by 27% at both ends: in a box of 13 the dash is about 6 long, before its round
        // caps.
        painter.drawLine(QPointF(box.left() + box.width() * 0.27, box.center().y()),
            QPointF(box.right() - box.width() * 0.27, box.center().y()));
    }
    painter.restore();
}
// An arrow of a scroll bar's end button: a small open chevron pointing along the bar.
void drawScrollArrow(QPainter &painter, const QRectF &button, Qt::Orientation orientation,
    bool forward, const QColor &colour)
{
    if (button.isEmpty())
        return;
    // Half the chevron's span across the bar; its depth along the bar is the same length. A button
    // of 16 by 16 gives 2.88, so an arrow about 5.8 wide and 2.9 deep.
    const qreal half = qMin(button.width(), button.height()) * 0.18;
    const QPointF centre = button.center();
    // Coordinates grow down and to the right, so 1 puts the tip at the bottom or right and -1 at
    // the top or left.
    const qreal direction = forward ? 1 : -1;
    QPainterPath chevron;
    if (orientation == Qt::Vertical) {
        chevron.moveTo(centre.x() - half, centre.y() - direction * half / 2);
        chevron.lineTo(centre.x(), centre.y() + direction * half / 2);
        chevron.lineTo(centre.x() + half, centre.y() - direction * half / 2);
    } else {
        chevron.moveTo(centre.x() - direction * half / 2, centre.y() - half);
        chevron.lineTo(centre.x() + direction * half / 2, centre.y());
        chevron.lineTo(centre.x() - direction * half / 2, centre.y() + half);
    }
    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

void drawScrollBar(
    const QStyle &style, const QStyleOptionSlider &option, QPainter &painter, const QWidget *widget)
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const QRect handle
        = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, widget);
    const QRect subLine
        = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, widget);
    const QRect addLine
        = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, widget);
    // The mouse-over state covers the whole bar; the active sub-control narrows it to the handle.
    const bool hovered = enabled && (option.state & QStyle::State_MouseOver)
        && (option.activeSubControls & QStyle::SC_ScrollBarSlider);
    const bool pressed = option.state & QStyle::State_Sunken;

    painter.save();
    KitPaint::fillInBands(painter, option.rect, Theme::background());
    // The edge towards the content, as the panes' dividers.
    const QColor edge = KitPaint::withOpacity(Theme::separator(), 0.6);
    // Only the vertical line is tall enough to need bands; the horizontal one is a single row.
    if (option.orientation == Qt::Vertical)
        KitPaint::fillInBands(
            painter, QRect(option.rect.left(), option.rect.top(), 1, option.rect.height()), edge);
    else
        painter.fillRect(
            QRect(option.rect.left(), option.rect.top(), option.rect.width(), 1), edge);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor arrow = enabled ? Theme::textDim() : Theme::textFaint();
    drawScrollArrow(painter, subLine, option.orientation, false, arrow);
    drawScrollArrow(painter, addLine, option.orientation, true, arrow);
    // With an empty range there is nothing to scroll, so only the track and the faint or dim
    // arrows remain.
    if (enabled && option.minimum < option.maximum && !handle.isEmpty()) {
        const QRectF body = QRectF(handle).adjusted(3, 3, -3, -3);
        // Half the shorter side rounds the ends fully: a handle 14 wide leaves a body 8 wide with
        // a radius of 4.
        const qreal radius = qMin(body.width(), body.height()) / 2;
        painter.setPen(Qt::NoPen);
        // Pressed outranks hovered, so the handle stays at its brightest while held.
        painter.setBrush(KitPaint::white(pressed ? 0.42 : hovered ? 0.32 : 0.22));
        painter.drawPath(KitPaint::roundedRect(body, radius));
    }
    painter.restore();
}
} // namespace

// The proxy takes ownership of the Fusion style made here.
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

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
    QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar && painter) {
        // The cast gives null for a null option or one of another type, and the base style then
        // draws the bar.
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            drawScrollBar(*this, *slider, *painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int KitStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return boxSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
