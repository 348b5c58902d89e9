/*
 * Measures and draws a button label from a Look, both for the button itself and for callers that
 * have no widget. sizeFor and paint must agree on symbol, gap and padding, since paint centres the
 * content by the size that sizeFor returns. The widget adds its hover tint, tooltip and focus ring
 * around the shared drawing.
 */
#include "LabelButton.h"

#include "views/kit/ElisionToolTip.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextCache.h"

#include <QPainter>
#include <QtMath>

LabelButton::LabelButton(const Look &look, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look.text);
}

void LabelButton::setLook(const Look &look)
{
    m_look = look;
    setAccessibleName(look.text);
    updateGeometry();
    update();
}

// The gap counts only between a symbol and a text. A symbol box of 12, spacing 4, text of 40 and
// side paddings of 2 give a width of 60; without text it would be 16.
QSize LabelButton::sizeFor(const Look &look)
{
    const QFontMetricsF metrics(look.font);
    const qreal symbolBox = look.symbol.isEmpty() ? 0 : SymbolIcon::boxFor(look.symbolSize);
    const qreal textWidth = TextCache::advance(look.font, look.text);
    const qreal gap = symbolBox > 0 && textWidth > 0 ? look.spacing : 0;
    const qreal height = qMax(symbolBox, look.text.isEmpty() ? 0 : metrics.height());
    return { qCeil(symbolBox + gap + textWidth + look.padding.left() + look.padding.right()),
        qCeil(height + look.padding.top() + look.padding.bottom()) };
}

bool LabelButton::paint(
    QPainter &painter, const QRectF &bounds, const Look &look, const QColor &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(KitPaint::roundedRect(bounds, look.cornerRadius));
    if (look.edge) {
        painter.setBrush(*look.edge);
        // The edge is filled like the background, as no pen is set, so `outline` has to supply a
        // closed ring rather than a line.
        painter.drawPath(KitPaint::outline(bounds, look.cornerRadius));
    }
    const QSizeF content = QSizeF(sizeFor(look)).shrunkBy(look.padding);
    // Narrower than its content, the label starts at its padding and its text gives way.
    qreal x = qMax(
        bounds.x() + (bounds.width() - content.width()) / 2.0, bounds.x() + look.padding.left());
    if (!look.symbol.isEmpty()) {
        const qreal box = SymbolIcon::boxFor(look.symbolSize);
        painter.drawPixmap(QPointF(x, bounds.y() + (bounds.height() - box) / 2.0),
            SymbolIcon::get(look.symbol, box, look.colour));
        x += box + (look.text.isEmpty() ? 0 : look.spacing);
    }
    // A symbol alone is never shortened, so it never asks for a tooltip.
    if (look.text.isEmpty())
        return false;
    painter.setFont(look.font);
    painter.setPen(look.colour);
    const qreal room = qMax(0.0, bounds.right() - look.padding.right() - x);
    const bool cut = TextCache::advance(look.font, look.text) > room + 0.5;
    TextCache::draw(painter, QRectF(x, bounds.y(), bounds.right() - x, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        cut ? TextCache::elided(look.font, look.text, Qt::ElideRight, room) : look.text);
    return cut;
}

QSize LabelButton::sizeHint() const
{
    return sizeFor(m_look);
}

// Equal to the hint, so a layout does not squeeze the button; only an explicit size can cut its
// text.
QSize LabelButton::minimumSizeHint() const
{
    return sizeHint();
}

void LabelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor fill = m_look.fill.value_or(Qt::transparent);
    const bool cut = LabelButton::paint(
        painter, rect(), m_look, KitPaint::mix(fill, KitPaint::white(0.1), hoverAmount() * 0.5));
    ElisionToolTip::follow(*this, m_look.text, cut);
    // Drawn last so that the fill does not cover the ring.
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, rect(), m_look.cornerRadius);
}
