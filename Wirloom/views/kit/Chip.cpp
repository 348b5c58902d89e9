/*
 * Sizes and draws a small tag. The static sizeFor() and paint() hold the measuring and the drawing
 * and take all they need as arguments, so another widget can use them without a Chip; the instance
 * methods only pass in the stored text, tint and fill. A new text changes the size as well as the
 * look, so it also asks for a new layout, while tint and fill only repaint.
 */
#include "Chip.h"

#include "KitFont.h"
#include "KitPaint.h"
#include "TextCache.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal horizontalPadding = 5.5;
constexpr qreal verticalPadding = 2.0;
constexpr qreal cornerRadius = 3.5;

QFont chipFont()
{
    return KitFont::make(10.0, QFont::DemiBold, true);
}
} // namespace

Chip::Chip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_tint(Theme::accent())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Chip::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Chip::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void Chip::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

QSize Chip::sizeHint() const
{
    return sizeFor(m_text);
}

QSize Chip::minimumSizeHint() const
{
    return sizeHint();
}

QSize Chip::sizeFor(const QString &text)
{
    const QFontMetricsF metrics(chipFont());
    // Rounded up so that a fractional width never cuts the text: an advance of 30.2 gives 30.2 +
    // 11 = 41.2, so 42 pixels.
    return { qCeil(TextCache::advance(chipFont(), text) + 2 * horizontalPadding),
        qCeil(metrics.height() + 2 * verticalPadding) };
}

void Chip::paint(
    QPainter &painter, const QRectF &rect, const QString &text, const QColor &tint, qreal fill)
{
    // The painter is not saved or restored: a caller gets it back with this pen, brush, font and
    // antialiasing.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::withOpacity(tint, KitPaint::mix(0.14, 1.0, fill)));
    painter.drawPath(KitPaint::roundedRect(rect, cornerRadius));
    painter.setFont(chipFont());
    painter.setPen(KitPaint::mix(tint, Theme::background(), fill));
    TextCache::draw(painter, rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_text, m_tint, m_filled ? 1.0 : 0.0);
}
