/*
 * Paints a flat block with optional edge lines and a centred caption, and passes its fixed
 * dimensions on to the layout.
 */
#include "PanePlaceholder.h"

#include "views/kit/KitFont.h"
#include "views/kit/Theme.h"

#include <QPainter>

PanePlaceholder::PanePlaceholder(
    const QString &name, const QColor &fill, QSize size, int separatorEdges, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_fill(fill)
    , m_size(size)
    , m_separatorEdges(separatorEdges)
{
    setObjectName(name);
    // Each axis is fixed on its own: a size of 0 × 40 pins the height at 40 and leaves the width
    // free, with 200 as its hint.
    if (size.width() > 0)
        setFixedWidth(size.width());
    if (size.height() > 0)
        setFixedHeight(size.height());
}

QSize PanePlaceholder::sizeHint() const
{
    return QSize(
        m_size.width() > 0 ? m_size.width() : 200, m_size.height() > 0 ? m_size.height() : 120);
}

void PanePlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    // The edges are bits, so topEdge | bottomEdge (3) draws both lines; they come after the fill,
    // which would cover them.
    if (m_separatorEdges & topEdge)
        painter.fillRect(QRect(0, 0, width(), 1), Theme::separator());
    if (m_separatorEdges & bottomEdge)
        painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::separator());
    painter.setPen(Theme::textFaint());
    painter.setFont(KitFont::make(10, QFont::Normal, true));
    painter.drawText(rect(), Qt::AlignCenter, m_name);
}
