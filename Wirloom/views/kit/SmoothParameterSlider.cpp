/*
 * Maps pointer positions and arrow keys to values on a horizontal track, and reports them through
 * a live and a commit callback. During a drag m_localDragValue overrides m_value in everything
 * drawn, so values arriving through setValue() do not pull the thumb from under the pointer. User
 * input never writes m_value: the owner must pass the accepted value back through setValue(), or
 * the thumb returns to the old place after a release or key press. Painting and hit testing share
 * the same track geometry.
 */
#include "SmoothParameterSlider.h"

#include "KitFont.h"
#include "KitPaint.h"
#include "Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
// A range narrower than this has no usable span: the thumb stays at the start.
constexpr qreal degenerateSpan = 1e-9;
constexpr qreal spacing = 8.0;
constexpr qreal trackThickness = 5.0;
constexpr int keyboardSteps = 100;
} // namespace

// The bounds may come in either order; they are sorted here and in setRange(), because the clamp
// in keyPressEvent() requires lower <= upper.
SmoothParameterSlider::SmoothParameterSlider(qreal value, qreal lower, qreal upper, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_lower(std::min(lower, upper))
    , m_upper(std::max(lower, upper))
    , m_tint(Theme::accent())
    , m_repaint(this)
{
    setFont(KitFont::make(10.5, QFont::DemiBold, true));
    // Delivers move events with no button held, which hovering depends on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SmoothParameterSlider::setValue(qreal value)
{
    m_value = value;
    // Goes through the repaint clock because values may arrive far faster than frames; the rarer
    // changes below call update().
    m_repaint.mark();
}

void SmoothParameterSlider::setRange(qreal lower, qreal upper)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    update();
}

void SmoothParameterSlider::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void SmoothParameterSlider::setValueFormatter(
    std::function<QString(qreal)> formatter, int valueWidth)
{
    m_formatter = std::move(formatter);
    // Without a formatter the column has no width. The size hint includes the column, so the
    // layout has to be told as well.
    m_valueWidth = m_formatter ? valueWidth : 0;
    updateGeometry();
    update();
}

void SmoothParameterSlider::setOnLiveChange(std::function<void(qreal)> onLiveChange)
{
    m_onLiveChange = std::move(onLiveChange);
}

void SmoothParameterSlider::setOnCommit(std::function<void(qreal)> onCommit)
{
    m_onCommit = std::move(onCommit);
}

qreal SmoothParameterSlider::shownValue() const
{
    // The dragged value wins over the owner's until the drag ends.
    const qreal value = m_localDragValue.value_or(m_value);
    // NaN falls to the lower bound.
    if (!(value > m_lower))
        return m_lower;
    return std::min(value, m_upper);
}

qreal SmoothParameterSlider::fraction() const
{
    const qreal span = m_upper - m_lower;
    if (!(span > degenerateSpan))
        return 0.0;
    return KitPaint::clampUnit((shownValue() - m_lower) / span);
}

QString SmoothParameterSlider::valueText() const
{
    return m_formatter ? m_formatter(shownValue()) : QString();
}

QSize SmoothParameterSlider::sizeHint() const
{
    // With a value column 54 wide the hint is 120 + 8 + 54 = 182.
    const int text = m_formatter ? static_cast<int>(spacing) + m_valueWidth : 0;
    return { 120 + text, trackHeight };
}

QRectF SmoothParameterSlider::trackArea() const
{
    const qreal text = m_formatter ? spacing + m_valueWidth : 0.0;
    // Centres the track's band when the widget is taller than it.
    const qreal top = (height() - trackHeight) / 2.0;
    return { 0, top, qMax<qreal>(width() - text, 0.0), qreal(trackHeight) };
}

qreal SmoothParameterSlider::usableLength() const
{
    // The length the thumb's centre can travel. It is never below 1, so valueAt() can divide by it
    // however narrow the widget gets.
    return qMax<qreal>(qMax<qreal>(trackArea().width(), 1.0) - 2 * inset, 1.0);
}

qreal SmoothParameterSlider::thumbX() const
{
    // At a track width of 120 the usable length is 107, so fraction 0.5 puts the thumb at 53.5 +
    // 6.5 = 60.
    return fraction() * usableLength() + inset;
}

qreal SmoothParameterSlider::thumbRadius() const
{
    // The largest radius equals the inset, so the thumb's disc still fits at both ends of the
    // track.
    if (isDragging())
        return 6.5;
    return m_hovering ? 6.0 : 5.2;
}

qreal SmoothParameterSlider::valueAt(qreal x) const
{
    // The inverse of thumbX(). Positions beyond the ends are clamped, so dragging past the track
    // holds the value at a bound.
    return m_lower + KitPaint::clampUnit((x - inset) / usableLength()) * (m_upper - m_lower);
}

void SmoothParameterSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrack(painter);
    if (m_formatter)
        paintValueText(painter);
}

void SmoothParameterSlider::paintTrack(QPainter &painter) const
{
    const QRectF area = trackArea();
    painter.save();
    // From here on coordinates are relative to the track area; the restore at the end gives the
    // value text its widget coordinates back.
    painter.translate(area.topLeft());
    const qreal centre = area.height() / 2.0;
    const qreal top = centre - trackThickness / 2.0;
    const qreal radius = trackThickness / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.11));
    painter.drawPath(
        KitPaint::roundedRect(QRectF(inset, top, usableLength(), trackThickness), radius));

    const qreal thumb = thumbX();
    const qreal filled = qMax<qreal>(thumb - inset, 0.0);
    // A fill under half a pixel would hardly show and would squeeze the gradient's ends together.
    if (filled > 0.5) {
        QLinearGradient gradient(inset, centre, thumb, centre);
        gradient.setColorAt(0, KitPaint::withOpacity(m_tint, 0.55));
        gradient.setColorAt(1, m_tint);
        painter.setBrush(gradient);
        painter.drawPath(KitPaint::roundedRect(QRectF(inset, top, filled, trackThickness), radius));
    }
    const qreal r = thumbRadius();
    // The halo is painted before the thumb so that it lies behind it.
    if (isDragging() || m_hovering) {
        painter.setBrush(KitPaint::withOpacity(m_tint, isDragging() ? 0.28 : 0.16));
        painter.drawEllipse(QPointF(thumb, centre), r + 3.5, r + 3.5);
    }
    const QPointF centrePoint(thumb, centre);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centrePoint, r, r);
    painter.setBrush(m_tint);
    painter.drawPath(KitPaint::circleOutline(centrePoint, r, 1.8));
    if (KitPaint::showsKeyboardFocus(this)) {
        painter.setBrush(KitPaint::withOpacity(Theme::accent(), 0.6));
        painter.drawPath(KitPaint::circleOutline(centrePoint, r + 3.0, 1.0));
    }
    painter.restore();
}

void SmoothParameterSlider::paintValueText(QPainter &painter) const
{
    const QRectF text(width() - m_valueWidth, 0, m_valueWidth, height());
    painter.setPen(isDragging() ? m_tint : Theme::textDim());
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, valueText());
}

void SmoothParameterSlider::report(qreal value, bool commit)
{
    // Live comes first even for a commit, so a listener to live values alone still gets the final
    // one.
    if (m_onLiveChange)
        m_onLiveChange(value);
    if (commit && m_onCommit)
        m_onCommit(value);
}

void SmoothParameterSlider::mousePressEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    // Other buttons and presses outside the track, such as on the value text, are left for the
    // parent widget.
    if (event->button() != Qt::LeftButton || !trackArea().contains(position)) {
        event->ignore();
        return;
    }
    const qreal value = valueAt(position.x());
    // Set before reporting, so the drag is already in force if the callback calls setValue(). The
    // thumb jumps to the pointer at once.
    m_localDragValue = value;
    update();
    report(value, false);
}

void SmoothParameterSlider::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    // With no drag under way a move only affects the hover state and reports nothing.
    if (!isDragging()) {
        setHovering(trackArea().contains(position));
        return;
    }
    const qreal value = valueAt(position.x());
    m_localDragValue = value;
    update();
    report(value, false);
}

void SmoothParameterSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isDragging())
        return;
    const qreal value = valueAt(event->position().x());
    // The drag ends before the commit is reported, so a value the owner sets in response is the
    // one shown. The final value comes from the release position, not from the last move.
    m_localDragValue.reset();
    setHovering(trackArea().contains(event->position()));
    update();
    report(value, true);
}

void SmoothParameterSlider::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void SmoothParameterSlider::setHovering(bool hovering)
{
    // Moves arrive in a stream, so only a real change costs a repaint.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void SmoothParameterSlider::keyPressEvent(QKeyEvent *event)
{
    int direction = 0;
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        direction = 1;
    else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        direction = -1;
    // Arrow keys are not acted on during a drag, as they would commit a value in the middle of it.
    if (direction == 0 || isDragging()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // For a range of 0…1 a step is 0.01; from 0.995 a step up is clamped to 1. At a bound the
    // unchanged value is still reported and committed.
    const qreal step = (m_upper - m_lower) / keyboardSteps;
    const qreal value = std::clamp(shownValue() + direction * step, m_lower, m_upper);
    report(value, true);
}

void SmoothParameterSlider::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring is part of the painting, so gaining or losing focus needs a repaint.
    update();
}

void SmoothParameterSlider::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
