/*
 * Draws and measures the palette's buttons from a Look, a plain value that the named factories
 * fill in by changing only what differs from its defaults. sizeFor and paintFace are static and
 * share the same font, symbol box and padding, so what is measured is what is drawn, and a widget
 * of another class can borrow the face by calling both with the same look and title. The button
 * itself stores a title and a look; its setters ask for a new layout as well as a repaint, since
 * either can change the size.
 */
#include "PaletteButton.h"

#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QPainter>
#include <QtMath>

PaletteButton::Look PaletteButton::Look::modePill(bool active, const QColor &tint)
{
    Look look;
    look.text = active ? Theme::background() : Theme::textDim();
    // A transparent fill makes paintFace skip the hover wash too, so an inactive pill shows only
    // its text.
    look.fill = active ? tint : QColor(Qt::transparent);
    return look;
}

PaletteButton::Look PaletteButton::Look::serverPill(bool active)
{
    Look look;
    // The heavier weight can widen the active pill, so switching it may shift its neighbours.
    look.weight = active ? QFont::DemiBold : QFont::Medium;
    look.text = active ? Theme::background() : Theme::textDim();
    look.fill = active ? Theme::osc() : KitPaint::white(0.06);
    look.cornerRadius = 4.5;
    return look;
}

PaletteButton::Look PaletteButton::Look::plainText()
{
    Look look;
    look.weight = QFont::Normal;
    look.text = Theme::textDim();
    look.fill = Qt::transparent;
    look.padding = { 2, 3, 2, 3 };
    return look;
}

PaletteButton::Look PaletteButton::Look::bindTicked()
{
    Look look;
    look.fontSize = 11;
    look.weight = QFont::Bold;
    look.text = Theme::background();
    look.fill = Theme::accent();
    look.padding = { 10, 4, 10, 4 };
    look.cornerRadius = 5;
    look.symbol = QStringLiteral("checkmark.circle.fill");
    look.symbolSize = 11;
    return look;
}

PaletteButton::Look PaletteButton::Look::customAddress()
{
    Look look;
    look.fontSize = 11.5;
    look.text = Theme::background();
    look.fill = Theme::osc();
    look.padding = { 12, 6, 12, 6 };
    look.cornerRadius = 6;
    return look;
}

PaletteButton::Look PaletteButton::Look::pickInput()
{
    Look look;
    look.weight = QFont::Medium;
    look.text = Theme::text();
    look.fill = KitPaint::white(0.08);
    look.padding = { 8, 4, 8, 4 };
    look.cornerRadius = 4.5;
    look.symbol = QStringLiteral("slider.horizontal.3");
    look.symbolSize = 10;
    look.symbolSpacing = 4;
    return look;
}

PaletteButton::Look PaletteButton::Look::symbolOnly(const QString &symbol, qreal size)
{
    Look look;
    look.text = Theme::textFaint();
    look.fill = Qt::transparent;
    look.padding = { 2, 2, 2, 2 };
    look.symbol = symbol;
    look.symbolSize = size;
    // No title follows the symbol, so no gap is needed after it.
    look.symbolSpacing = 0;
    return look;
}

PaletteButton::PaletteButton(
    const QString &title, const Look &look, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_title(title)
    , m_look(look)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void PaletteButton::setTitle(const QString &title)
{
    // Setting the same title again costs no layout pass.
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void PaletteButton::setLook(const Look &look)
{
    m_look = look;
    updateGeometry();
    update();
}

QSize PaletteButton::sizeHint() const
{
    return sizeFor(m_look, m_title);
}

// Leaves 24 pixels between the paddings for the symbol and a shortened title, unless the full hint
// is narrower still. With paddings of 8 and 8 the limit is 40: a hint of 120 gives 40, a hint of
// 30 stays 30.
QSize PaletteButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return { std::min(hint.width(), qCeil(m_look.padding.left() + m_look.padding.right()) + 24),
        hint.height() };
}

namespace {
QFont faceFont(const PaletteButton::Look &look)
{
    return KitFont::make(look.fontSize, look.weight);
}

qreal symbolBox(const PaletteButton::Look &look)
{
    return look.symbol.isEmpty() ? 0.0 : SymbolIcon::boxFor(look.symbolSize);
}
} // namespace

// Adds the symbol box and its gap to the title's width, takes the taller of the two for the
// height, then adds the padding and rounds up. With the pickInput look, a title 60.3 wide and a
// box of 14 give 60.3 + 14 + 4 + 16 = 94.3, hence 95.
QSize PaletteButton::sizeFor(const Look &look, const QString &title)
{
    const QFontMetricsF metrics(faceFont(look));
    qreal width = metrics.horizontalAdvance(title);
    qreal height = metrics.height();
    if (!look.symbol.isEmpty()) {
        width += symbolBox(look) + (title.isEmpty() ? 0.0 : look.symbolSpacing);
        height = std::max(height, symbolBox(look));
    }
    return { qCeil(width + look.padding.left() + look.padding.right()),
        qCeil(height + look.padding.top() + look.padding.bottom()) };
}

// Paints from back to front: fill, hover wash, symbol, title. Hover runs from 0 for none to 1 for
// full.
void PaletteButton::paintFace(
    QPainter &painter, const QRectF &rect, const Look &look, const QString &title, qreal hover)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (look.fill.alpha() > 0) {
        painter.setBrush(look.fill);
        painter.drawPath(KitPaint::roundedRect(rect, look.cornerRadius));
    }
    if (hover > 0 && look.fill.alpha() > 0) {
        // The wash grows with the hover: 3% white at 0.5, 6% at 1.
        painter.setBrush(KitPaint::white(0.06 * hover));
        painter.drawPath(KitPaint::roundedRect(rect, look.cornerRadius));
    }
    QRectF content = rect.marginsRemoved(look.padding);
    if (!look.symbol.isEmpty()) {
        const qreal side = symbolBox(look);
        const QRectF box(content.left(), content.center().y() - side / 2, side, side);
        painter.drawPixmap(box.topLeft(), SymbolIcon::get(look.symbol, side, look.text));
        // The title gets only the room left after the symbol and its gap.
        content.setLeft(box.right() + look.symbolSpacing);
    }
    // The font must be set before the title is shortened, because the painter's metrics follow its
    // current font.
    painter.setFont(faceFont(look));
    painter.setPen(look.text);
    const QString shown
        = painter.fontMetrics().elidedText(title, Qt::ElideRight, qFloor(content.width()));
    // Beside a symbol the title starts right after it; alone, it is centred in the face.
    const Qt::Alignment alignment
        = look.symbol.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawText(content, int(alignment) | Qt::TextSingleLine, shown);
}

void PaletteButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFace(painter, rect(), m_look, m_title, hoverAmount());
}
