/*
 * Measures and paints a button made of an optional symbol and a title. The size hints and the
 * painting share the same font, symbol size and padding helpers, so a change to one of these
 * reaches both layout and drawing. Setters that can affect the size also ask for a new layout, and
 * the title is cut to the current width at the moment it is drawn.
 */
#include "TextButton.h"

#include "ElisionToolTip.h"
#include "KitFont.h"
#include "KitPaint.h"
#include "SymbolIcon.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal labelSpacing = 5.0;
constexpr qreal cornerRadius = 5.0;
// What an eliding title keeps when it gives way: a few letters and the ellipsis.
constexpr int keptLetters = 4;
} // namespace

TextButton::TextButton(const QString &title, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_title(title)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextButton::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void TextButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void TextButton::setProminent(bool prominent)
{
    m_prominent = prominent;
    updateGeometry();
    update();
}

// Changes the size as well as the colour, because a filled button uses a heavier title font.
void TextButton::setDestructive(bool destructive)
{
    m_destructive = destructive;
    updateGeometry();
    update();
}

// A tint never affects the font or padding, so a repaint is enough.
void TextButton::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

void TextButton::setCompact(bool compact)
{
    m_compact = compact;
    updateGeometry();
    update();
}

void TextButton::setElides(bool elides)
{
    m_elides = elides;
    // Fixed holds the button at its size hint; Preferred lets a layout shrink it down to
    // minimumSizeHint.
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

// Becomes negative when the button is narrower than its padding and symbol.
qreal TextButton::titleRoom() const
{
    const QMarginsF margins = padding();
    qreal room = width() - margins.left() - margins.right();
    if (!m_symbol.isEmpty())
        room -= symbolSize() + labelSpacing;
    return room;
}

QString TextButton::shownTitle() const
{
    const QFontMetricsF metrics(titleFont());
    // Rounding of the fitted width must not cut a title that fits.
    if (metrics.horizontalAdvance(m_title) <= titleRoom() + 0.5)
        return m_title;
    return metrics.elidedText(m_title, Qt::ElideRight, titleRoom());
}

// Called while painting, since whether the title is cut depends on the current width as well as on
// the title and font.
void TextButton::updateToolTip()
{
    ElisionToolTip::follow(*this, m_title, shownTitle() != m_title);
}

bool TextButton::isFilled() const
{
    return m_prominent || m_destructive;
}

QColor TextButton::baseColour() const
{
    if (m_tint)
        return *m_tint;
    return m_destructive ? Theme::danger() : Theme::accent();
}

QColor TextButton::labelColour() const
{
    // The disabled state comes first, so it overrides both the filled look and a tint.
    if (!isEnabled())
        return Theme::textFaint();
    if (isFilled())
        return Theme::background();
    return m_tint ? *m_tint : Theme::text();
}

QColor TextButton::backgroundColour() const
{
    const qreal hover = hoverAmount();
    // A filled button takes its tint through baseColour, so the weaker tinted background below is
    // only for plain buttons. When disabled, its opacity stays at 0.35 whatever the hover amount.
    if (isFilled())
        return KitPaint::withOpacity(
            baseColour(), isEnabled() ? KitPaint::mix(1.0, 0.9, hover) : 0.35);
    if (m_tint)
        return KitPaint::withOpacity(*m_tint, KitPaint::mix(0.14, 0.22, hover));
    return KitPaint::white(isEnabled() ? KitPaint::mix(0.07, 0.11, hover) : 0.02);
}

QFont TextButton::titleFont() const
{
    const QFont::Weight weight = isFilled() ? QFont::DemiBold : QFont::Medium;
    return KitFont::make(m_compact ? 11.0 : 11.5, weight);
}

qreal TextButton::symbolSize() const
{
    return SymbolIcon::boxFor(m_compact ? 10.5 : 11.0);
}

QSizeF TextButton::labelSize() const
{
    const QFontMetricsF metrics(titleFont());
    qreal width = metrics.horizontalAdvance(m_title);
    qreal height = metrics.height();
    if (!m_symbol.isEmpty()) {
        width += symbolSize() + labelSpacing;
        height = qMax(height, symbolSize());
    }
    return { width, height };
}

QMarginsF TextButton::padding() const
{
    return m_compact ? QMarginsF(8, 4, 8, 4) : QMarginsF(11, 5, 11, 5);
}

QSize TextButton::sizeHint() const
{
    const QSizeF label = labelSize();
    const QMarginsF margins = padding();
    // Rounding up keeps the whole label inside the hint; rounding down could make shownTitle cut
    // it.
    return { qCeil(label.width() + margins.left() + margins.right()),
        qCeil(label.height() + margins.top() + margins.bottom()) };
}

QSize TextButton::minimumSizeHint() const
{
    // Unless it elides, the label is never compressed or cut.
    const QSize whole = sizeHint();
    if (!m_elides)
        return whole;
    const QFontMetricsF metrics(titleFont());
    const qreal cut = metrics.horizontalAdvance(m_title.left(keptLetters) + QChar(0x2026));
    const qreal full = metrics.horizontalAdvance(m_title);
    // Takes off what cutting saves: with a whole width of 120, a full title of 80 and a cut one of
    // 35, the minimum is 75. For a title of four letters or fewer the ellipsis only adds width,
    // the saving is negative, and qMin keeps the whole width.
    return { qMin(whole.width(), whole.width() - qFloor(full - cut)), whole.height() };
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBody(painter, backgroundColour(), cornerRadius);
    const QRectF bounds = rect();

    updateToolTip();
    const QString title = shownTitle();
    QSizeF label = labelSize();
    // labelSize measures the full title, so the width lost to cutting is taken off here. Otherwise
    // a cut label would sit too far left.
    label.rwidth() -= QFontMetricsF(titleFont()).horizontalAdvance(m_title)
        - QFontMetricsF(titleFont()).horizontalAdvance(title);
    qreal x = bounds.center().x() - label.width() / 2.0;
    const QColor colour = labelColour();
    if (!m_symbol.isEmpty()) {
        const qreal side = symbolSize();
        painter.drawPixmap(
            QPointF(x, bounds.center().y() - side / 2.0), SymbolIcon::get(m_symbol, side, colour));
        // Moves past the symbol by the same amount that labelSize and titleRoom reserve for it.
        x += side + labelSpacing;
    }
    painter.setFont(titleFont());
    painter.setPen(colour);
    painter.drawText(QRectF(x, bounds.top(), bounds.right() - x, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}
