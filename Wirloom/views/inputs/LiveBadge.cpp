/*
 * Setters compare the new value with the stored one and, when it differs, mark the badge through
 * changed(), so a burst of live values leads to few paints. Width is handled apart from painting:
 * setText asks the layout for room only when the text outgrows the widest one kept so far.
 * sizeHint and paintEvent both rely on leadWidth for the room before the text, so the measured and
 * the drawn badge agree.
 */
#include "LiveBadge.h"

#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"

#include <QPainter>
#include <QtMath>

LiveBadge::LiveBadge(const Style &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_repaint(this)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LiveBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Measured before the text is stored. Going from "100" to "99" keeps the reservation of "100",
    // so the layout is not run again for it.
    const bool wider = QFontMetricsF(m_style.font).horizontalAdvance(text)
        > QFontMetricsF(m_style.font).horizontalAdvance(m_reserved);
    m_text = text;
    if (wider) {
        m_reserved = text;
        updateGeometry();
    }
    changed();
}

void LiveBadge::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    changed();
}

void LiveBadge::setFill(const QColor &fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    changed();
}

void LiveBadge::setSymbol(const QString &symbol)
{
    if (symbol == m_style.symbol)
        return;
    m_style.symbol = symbol;
    changed();
}

// Replaces the reservation even when the new text is shorter; sizeHint still leaves room for the
// current text if that is wider.
void LiveBadge::setReservedText(const QString &text)
{
    m_reserved = text;
    updateGeometry();
}

void LiveBadge::changed()
{
    m_repaint.mark();
}

// A symbol takes precedence over a dot. A dot of 6 with spacing 4 gives 10; with neither, no
// spacing is added and the text starts at the padding.
qreal LiveBadge::leadWidth() const
{
    if (!m_style.symbol.isEmpty())
        return SymbolIcon::boxFor(m_style.symbolSize) + m_style.spacing;
    return m_style.dot > 0 ? m_style.dot + m_style.spacing : 0.0;
}

QSize LiveBadge::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font);
    const qreal text
        = std::max(metrics.horizontalAdvance(m_text), metrics.horizontalAdvance(m_reserved));
    const QMarginsF &padding = m_style.padding;
    return { qCeil(padding.left() + leadWidth() + text + padding.right()),
        qCeil(padding.top() + metrics.height() + padding.bottom()) };
}

void LiveBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawPath(KitPaint::roundedRect(bounds, m_style.radius));
    }
    const QFontMetricsF metrics(m_style.font);
    const qreal content = leadWidth() + metrics.horizontalAdvance(m_text);
    const QRectF inner = bounds.marginsRemoved(m_style.padding);
    // Alignment places the content within the reserved width. If the inner area runs from 4 to 64
    // and the content is 40 wide, right alignment starts it at 24.
    qreal x = inner.left();
    if (m_style.alignment & Qt::AlignRight)
        x = inner.right() - content;
    else if (m_style.alignment & Qt::AlignHCenter)
        x = inner.center().x() - content / 2.0;
    const qreal centreY = bounds.center().y();
    if (!m_style.symbol.isEmpty()) {
        // Taking the spacing off again gives back the symbol's box side.
        const qreal side = leadWidth() - m_style.spacing;
        painter.drawPixmap(QRectF(x, centreY - side / 2.0, side, side),
            SymbolIcon::get(m_style.symbol, side, m_colour), QRectF());
    } else if (m_style.dot > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(
            QPointF(x + m_style.dot / 2.0, centreY), m_style.dot / 2.0, m_style.dot / 2.0);
    }
    painter.setFont(m_style.font);
    painter.setPen(m_colour);
    // The extra point keeps rounding of the measured width from cutting the last glyph.
    painter.drawText(QRectF(x + leadWidth(), bounds.top(), metrics.horizontalAdvance(m_text) + 1,
                         bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
