/*
 * Draws a button as a row of dots, symbols and texts on a rounded shape, and sizes it to fit that
 * row exactly. partSize measures one part for both sizeHint and paintEvent, so the space asked for
 * and the space drawn in agree. setLook swaps the whole description, then refreshes the accessible
 * name, the layout and the picture as needed.
 */
#include "StagePill.h"

#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

StagePill::StagePill(const Look &look, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lambda drops the checked flag that clicked carries. `action` must hold a function, since
    // calling an empty std::function throws.
    connect(this, &QAbstractButton::clicked, this, [action] { action(); });
    setAccessibleName(labelText());
}

void StagePill::setLook(const Look &look)
{
    if (look == m_look)
        return;
    // Measured before the swap, because sizeHint reads m_look. A change of colour alone then
    // repaints without making the parent lay out again.
    const QSize before = sizeHint();
    m_look = look;
    setAccessibleName(labelText());
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QString StagePill::labelText() const
{
    QStringList texts;
    // Goes by text alone: a dot or symbol part that also has a text adds it to the name, though
    // paintEvent does not draw it.
    for (const Part &part : m_look.parts) {
        if (!part.text.isEmpty())
            texts.append(part.text);
    }
    return texts.join(QLatin1Char(' '));
}

QSizeF StagePill::partSize(const Part &part) const
{
    // The order of these tests decides what a part is: dot, then symbol, then text. paintEvent
    // must test in the same order, or a part would be drawn in a box measured for another kind.
    if (part.dotDiameter > 0)
        return QSizeF(part.dotDiameter, part.dotDiameter);
    if (!part.symbol.isEmpty()) {
        const qreal box = SymbolIcon::boxFor(part.symbolSize);
        return QSizeF(box, box);
    }
    const QFontMetricsF metrics(part.font);
    return QSizeF(metrics.horizontalAdvance(part.text), metrics.height());
}

QSize StagePill::sizeHint() const
{
    qreal width = 0;
    qreal height = 0;
    for (const Part &part : m_look.parts) {
        const QSizeF size = partSize(part);
        width += size.width();
        height = std::max(height, size.height());
    }
    // Spacing goes only between parts. A dot of 8, a text of 40 and the default spacing and
    // padding give 8 + 40 + 4 + 16 = 68 px.
    if (m_look.parts.size() > 1)
        width += m_look.spacing * (m_look.parts.size() - 1);
    const QMarginsF &padding = m_look.padding;
    // Rounded up, so that a fractional text width does not lose its last pixel.
    return QSize(static_cast<int>(std::ceil(width + padding.left() + padding.right())),
        static_cast<int>(std::ceil(height + padding.top() + padding.bottom())));
}

QSize StagePill::minimumSizeHint() const
{
    return sizeHint();
}

void StagePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = m_look.cornerRadius;
    painter.setPen(Qt::NoPen);
    painter.fillPath(KitPaint::roundedRect(bounds, radius), m_look.fill);
    if (m_look.stroke)
        painter.fillPath(KitPaint::outline(bounds, radius), *m_look.stroke);
    qreal x = m_look.padding.left();
    const qreal middle = bounds.height() / 2;
    for (const Part &part : m_look.parts) {
        const QSizeF size = partSize(part);
        if (part.dotDiameter > 0) {
            // An earlier text part leaves its pen set, which would outline the dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(part.colour);
            painter.drawEllipse(QRectF(QPointF(x, middle - size.height() / 2), size));
        } else if (!part.symbol.isEmpty()) {
            painter.drawPixmap(QPointF(x, middle - size.height() / 2),
                SymbolIcon::get(part.symbol, size.width(), part.colour));
        } else {
            painter.setFont(part.font);
            painter.setPen(part.colour);
            painter.drawText(QRectF(x, middle - size.height() / 2, size.width(), size.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part.text);
        }
        x += size.width() + m_look.spacing;
    }
    // Painted last, so the fill and the parts cannot cover the ring.
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, bounds, radius);
}
