/*
 * Draws a badge and a text as one clickable chip, sized from the font metrics of both. sizeHint,
 * chipHeight and paintEvent share the same fonts and paddings, so a change to one must be made in
 * the others or the text no longer fits. Turning the chip active changes its colours and not its
 * size, so setActive asks for a repaint and no new layout.
 */
#include "TripleFloatChip.h"

#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QPainter>
#include <QtMath>

namespace {
const QString badgeText = QStringLiteral("3×f");

QFont badgeFont()
{
    return KitFont::make(8.5, QFont::Bold, true);
}

QFont textFont()
{
    return KitFont::make(10, QFont::Medium, true);
}

qreal badgeWidth()
{
    return 4 + QFontMetricsF(badgeFont()).horizontalAdvance(badgeText) + 4;
}
} // namespace

TripleFloatChip::TripleFloatChip(const QString &text, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_text(text)
{
    // The text is painted by hand, so assistive tools learn it from here.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TripleFloatChip::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

int TripleFloatChip::chipHeight()
{
    // The taller part decides: the text line, or the badge with 1 of padding above and below.
    // Rounding up keeps a fractional height from clipping it.
    return qCeil(4
        + std::max(QFontMetricsF(textFont()).height(), QFontMetricsF(badgeFont()).height() + 2)
        + 4);
}

QSize TripleFloatChip::sizeHint() const
{
    const qreal width
        = 7 + badgeWidth() + 4 + QFontMetricsF(textFont()).horizontalAdvance(m_text) + 7;
    return { qCeil(width), chipHeight() };
}

void TripleFloatChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const QColor alive = Theme::alive();
    const qreal hover = hoverAmount();
    paintBody(painter,
        m_active ? KitPaint::withOpacity(alive, 0.15)
                 : KitPaint::white(KitPaint::mix(0.05, 0.09, hover)),
        5);
    // The outline is a filled path, so the brush colours it and the pen stays off.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_active ? KitPaint::withOpacity(alive, 0.7) : KitPaint::white(0.1));
    // Inset by 0.5 with the radius cut from 5 to 4.5, so the border's corners follow those of the
    // body.
    painter.drawPath(KitPaint::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));

    const qreal badgeHeight = QFontMetricsF(badgeFont()).height() + 2;
    const QRectF badge(7, bounds.center().y() - badgeHeight / 2, badgeWidth(), badgeHeight);
    painter.setBrush(m_active ? alive : KitPaint::withOpacity(alive, 0.16));
    painter.drawPath(KitPaint::roundedRect(badge, 3));
    painter.setFont(badgeFont());
    painter.setPen(m_active ? QColor(Qt::black) : alive);
    painter.drawText(badge, Qt::AlignCenter, badgeText);
    painter.setFont(textFont());
    painter.setPen(m_active ? alive : Theme::text());
    painter.drawText(
        QRectF(badge.right() + 4, 0, bounds.width() - badge.right() - 4, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
