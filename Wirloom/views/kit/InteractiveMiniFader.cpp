/*
 * Shows a fraction as a tinted bar under a text, and turns a left-button drag into fractions for
 * the owner. Two values compete: `m_fraction` from the owner and `m_localDragFraction` from the
 * pointer, which wins in `shownFraction` for as long as it is set. A press sets it through
 * `scrubTo`, moves renew it, and the release clears it.
 */
#include "InteractiveMiniFader.h"

#include "KitFont.h"
#include "KitPaint.h"
#include "TextCache.h"
#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal cornerRadius = 3.5;
constexpr qreal textPadding = 5.0;
// Pixels of bar left at fraction 0, so that the tint stays visible.
constexpr qreal minimumFill = 2.0;
} // namespace

InteractiveMiniFader::InteractiveMiniFader(
    qreal fraction, const QString &valueLabel, const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_valueLabel(valueLabel)
    , m_tint(tint)
    , m_repaint(this)
{
    setFont(KitFont::make(10.0, QFont::DemiBold, true));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void InteractiveMiniFader::setFraction(qreal fraction)
{
    // Stored as given and clamped only in `shownFraction`. A value that arrives during a drag is
    // kept and appears at the release.
    m_fraction = fraction;
    m_repaint.mark();
}

void InteractiveMiniFader::setValueLabel(const QString &valueLabel)
{
    m_valueLabel = valueLabel;
    m_repaint.mark();
}

void InteractiveMiniFader::setShown(qreal fraction, const QString &valueLabel)
{
    // Called while painting, a repaint request here would make each paint ask for the next one.
    m_fraction = fraction;
    m_valueLabel = valueLabel;
}

void InteractiveMiniFader::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void InteractiveMiniFader::setOnScrub(std::function<void(qreal)> onScrub)
{
    m_onScrub = std::move(onScrub);
}

qreal InteractiveMiniFader::shownFraction() const
{
    return KitPaint::clampUnit(m_localDragFraction.value_or(m_fraction));
}

QSize InteractiveMiniFader::sizeHint() const
{
    return { 120, 18 };
}

void InteractiveMiniFader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = qMax<qreal>(this->width(), 1.0);
    const qreal height = this->height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(0.05));
    painter.drawPath(KitPaint::roundedRect(QRectF(0, 0, width, height), cornerRadius));

    const qreal fill = qMax(shownFraction() * width, minimumFill);
    // The gradient ends at the fill's edge, not the widget's, so the tip has the strongest tint at
    // any fraction.
    QLinearGradient gradient(0, 0, fill, 0);
    gradient.setColorAt(0, KitPaint::withOpacity(m_tint, 0.32));
    gradient.setColorAt(1, KitPaint::withOpacity(m_tint, 0.64));
    painter.setBrush(gradient);
    painter.drawPath(KitPaint::roundedRect(QRectF(0, 0, fill, height), cornerRadius));

    painter.setBrush(KitPaint::white(0.09));
    // Half a pixel in, the one-pixel outline covers whole edge pixels.
    painter.drawPath(KitPaint::outline(QRectF(0.5, 0.5, width - 1.0, height - 1.0), cornerRadius));

    painter.setPen(Theme::text());
    TextCache::draw(painter, QRectF(0, 0, width - textPadding, height),
        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_valueLabel);
}

void InteractiveMiniFader::scrubTo(qreal x)
{
    // The pointer may leave the widget during a drag: at a width of 120, x = 30 gives 0.25, x =
    // 150 gives 1 and x = -5 gives 0.
    const qreal fraction = KitPaint::clampUnit(x / qMax<qreal>(width(), 1.0));
    m_localDragFraction = fraction;
    update();
    // Callers must check `m_onScrub` first, since calling an empty function throws.
    m_onScrub(fraction);
}

void InteractiveMiniFader::mousePressEvent(QMouseEvent *event)
{
    if (!m_onScrub || event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    scrubTo(event->position().x());
}

void InteractiveMiniFader::mouseMoveEvent(QMouseEvent *event)
{
    // A set `m_localDragFraction` is also the mark that a drag is under way.
    if (m_onScrub && m_localDragFraction)
        scrubTo(event->position().x());
}

void InteractiveMiniFader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_localDragFraction)
        return;
    m_localDragFraction.reset();
    update();
}
