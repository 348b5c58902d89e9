/*
 * Draws one line of text shortened to the current width. The text is elided at each paint and
 * m_text stays whole, so widening the label brings the cut part back. setText() and resizeEvent()
 * both run updateToolTip(), since either can change whether the text fits.
 */
#include "ElidedLabel.h"

#include "views/kit/PlainText.h"

#include <QPainter>
#include <QtMath>

ElidedLabel::ElidedLabel(
    const QFont &font, const QColor &colour, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_alignment(alignment)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateToolTip();
    // The size hint follows the text, so the layout has to be told; a new colour only needs the
    // repaint.
    updateGeometry();
    update();
}

void ElidedLabel::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateToolTip();
}

// Only a cut text needs its tooltip.
void ElidedLabel::updateToolTip()
{
    const bool cut = fontMetrics().horizontalAdvance(m_text) > width();
    setToolTip(cut ? PlainText::toolTip(m_text) : QString());
}

QSize ElidedLabel::sizeHint() const
{
    return { qCeil(fontMetrics().horizontalAdvance(m_text)), fontMetrics().height() };
}

// Four ellipses wide whatever the text, which lets a layout squeeze the label below its text's
// width.
QSize ElidedLabel::minimumSizeHint() const
{
    return { fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, fontMetrics().height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.drawText(rect(), m_alignment | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}
