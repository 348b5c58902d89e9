/*
 * Draws a fixed-size button in two layers: the body in `backgroundColour` through
 * `KitButton::paintBody`, then the symbol's pixmap centred on it in `symbolColour`. The setters
 * for symbol, active state and tint only store a value and ask for a repaint, so both colours are
 * worked out afresh at each paint from the active flag, the enabled state and the hover fade.
 */
#include "IconButton.h"

#include "KitPaint.h"
#include "PlainText.h"
#include "SymbolIcon.h"
#include "Theme.h"

#include <QPainter>

namespace {
constexpr int frameWidth = 26;
constexpr int frameHeight = 24;
const qreal symbolSize = SymbolIcon::boxFor(12.0);
constexpr qreal cornerRadius = 5.0;
} // namespace

IconButton::IconButton(const QString &symbol, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_symbol(symbol)
    , m_tint(Theme::accent())
{
    setFixedSize(frameWidth, frameHeight);
}

void IconButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void IconButton::setHelpText(const QString &helpText)
{
    setToolTip(PlainText::toolTip(helpText));
    setAccessibleName(helpText);
}

void IconButton::setActive(bool active)
{
    m_active = active;
    update();
}

void IconButton::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

QSize IconButton::sizeHint() const
{
    return { frameWidth, frameHeight };
}

QColor IconButton::symbolColour() const
{
    if (!isEnabled())
        return Theme::textFaint();
    return m_active ? Theme::background() : Theme::text();
}

QColor IconButton::backgroundColour() const
{
    // Active is tested before disabled, so a disabled active button keeps its full tint and only
    // its symbol goes faint.
    if (m_active)
        return m_tint;
    if (!isEnabled())
        return KitPaint::white(0.02);
    // Half-way through the hover fade this is 0.06 + 0.04 * 0.5 = 0.08 opaque.
    return KitPaint::white(KitPaint::mix(0.06, 0.10, hoverAmount()));
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBody(painter, backgroundColour(), cornerRadius);
    const QRectF bounds = rect();
    const QPointF corner = bounds.center() - QPointF(symbolSize / 2.0, symbolSize / 2.0);
    painter.drawPixmap(corner, SymbolIcon::get(m_symbol, symbolSize, symbolColour()));
}
