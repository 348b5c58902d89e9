/*
 * Measures and paints one line of text with an optional symbol before it. sizeHint and paintEvent
 * lay out from the same values, namely the padding, symbolWidth and the font in m_look, so a
 * layout change in one needs the same change in the other. The text and symbol setters call
 * updateGeometry as well as update because they can alter the width; the colour setter only
 * repaints.
 */
#include "CapsulePill.h"

#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal symbolGap = 4;
}

CapsulePill::CapsulePill(
    const QString &text, const Look &look, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_text(text)
    , m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void CapsulePill::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void CapsulePill::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void CapsulePill::setTextColour(const QColor &colour)
{
    m_look.textColour = colour;
    update();
}

qreal CapsulePill::symbolWidth() const
{
    // The gap counts only when there is a symbol: a symbolSize of 13 gives 17, and plain text
    // starts right at the padding.
    return m_symbol.isEmpty() ? 0 : m_look.symbolSize + symbolGap;
}

QSize CapsulePill::sizeHint() const
{
    const QFontMetricsF metrics(m_look.font);
    const qreal width = symbolWidth() + metrics.horizontalAdvance(m_text) + m_look.padding.left()
        + m_look.padding.right();
    const qreal height = std::max(metrics.height(), m_look.symbolSize) + m_look.padding.top()
        + m_look.padding.bottom();
    // Rounded up, since cutting 61.2 down to 61 could clip the end of the text.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize CapsulePill::minimumSizeHint() const
{
    return sizeHint();
}

void CapsulePill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Half the height as radius turns both ends into half circles.
    const qreal radius = height() / 2.0;
    paintBody(painter, m_look.fill, radius);
    const QRectF inner = QRectF(rect()).marginsRemoved(m_look.padding);
    qreal x = inner.left();
    if (!m_symbol.isEmpty()) {
        // The symbol keeps the plain text colour; the hover mix below reaches the text alone.
        const QPixmap symbol = SymbolIcon::get(m_symbol, m_look.symbolSize, m_look.textColour);
        const qreal top = inner.center().y() - m_look.symbolSize / 2;
        painter.drawPixmap(
            QRectF(x, top, m_look.symbolSize, m_look.symbolSize), symbol, QRectF(symbol.rect()));
        x += symbolWidth();
    }
    const QColor hovered
        = KitPaint::mix(m_look.textColour, QColor(Qt::white), 0.25 * hoverAmount());
    painter.setPen(hovered);
    painter.setFont(m_look.font);
    painter.drawText(QRectF(x, inner.top(), inner.right() - x, inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
