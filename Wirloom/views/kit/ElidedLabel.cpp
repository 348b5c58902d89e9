/*
 * Shows a single line of text shortened to the widget's width. shownText() does the cutting for
 * both the painting and the tooltip, so the two agree. A new text updates the accessible name,
 * layout, tooltip and drawing; a resize checks the tooltip again, since the same text may now fit
 * or be cut.
 */
#include "ElidedLabel.h"

#include "ElisionToolTip.h"
#include "TextCache.h"

#include <QPainter>
#include <QtMath>

ElidedLabel::ElidedLabel(
    const QFont &font, const QColor &colour, Qt::TextElideMode elide, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_elide(elide)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    updateToolTip();
    update();
}

void ElidedLabel::setColour(const QColor &colour)
{
    // Live readouts set their colour on every frame: repaint only on a change.
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString ElidedLabel::shownText() const
{
    return TextCache::elided(font(), m_text, m_elide, width());
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up, so that a label given its preferred width has room for the whole text, fraction
    // included.
    return { qCeil(TextCache::advance(font(), m_text)), qCeil(QFontMetricsF(font()).height()) };
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A zero width lets a layout shrink the label freely, while the height stays that of a line.
    return { 0, sizeHint().height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    TextCache::draw(painter, rect(), int(m_alignment) | Qt::TextSingleLine, shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    ElisionToolTip::follow(*this, m_text, shownText() != m_text);
}
