/*
 * Measures and paints a row of parts on a rounded body. partSize() is the common base: sizeHint()
 * adds the sizes up, and paintEvent() starts from the same sizes, then shares out the difference
 * between the room it has and the room it asked for. paintPart() draws each part and reports
 * whether a text was cut, which decides what the tooltip is told.
 */
#include "BadgeButton.h"

#include "views/kit/ElisionToolTip.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal subtitleGap = 1;

qreal textWidth(const QFont &font, const QString &text)
{
    return text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(text);
}
} // namespace

// setParts() relies on this to skip equal lists, so a field missing here could change without the
// button being redrawn. A new field of Part has to be added; the same holds for Look below.
bool operator==(const BadgeButton::Part &a, const BadgeButton::Part &b)
{
    return a.symbol == b.symbol && a.text == b.text && a.font == b.font && a.colour == b.colour
        && a.subtitle == b.subtitle && a.subtitleFont == b.subtitleFont
        && a.subtitleColour == b.subtitleColour && a.symbolSize == b.symbolSize
        && a.minimumWidth == b.minimumWidth && a.maximumWidth == b.maximumWidth && a.dot == b.dot
        && a.stretch == b.stretch && a.elides == b.elides && a.capsule == b.capsule
        && a.capsulePadding == b.capsulePadding && a.capsuleRadius == b.capsuleRadius;
}

bool operator==(const BadgeButton::Look &a, const BadgeButton::Look &b)
{
    return a.fill == b.fill && a.border == b.border && a.borderWidth == b.borderWidth
        && a.radius == b.radius && a.padding == b.padding && a.spacing == b.spacing;
}

BadgeButton::BadgeButton(std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
{
    // Fixed makes a layout keep the button at sizeHint(). For a button that may shrink, the owner
    // has to relax the horizontal policy; the zero width of minimumSizeHint() then takes effect.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The old size is measured before the parts are replaced, and the accessible name after, since
// both are computed from m_parts. A name set by the caller is overwritten whenever the parts
// differ. The layout is only disturbed when the size really changes.
void BadgeButton::setParts(const QList<Part> &parts)
{
    if (parts == m_parts)
        return;
    const QSize before = sizeHint();
    m_parts = parts;
    setAccessibleName(text());
    if (sizeHint() != before)
        updateGeometry();
    update();
}

void BadgeButton::setLook(const Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    updateGeometry();
    update();
}

QString BadgeButton::text() const
{
    QStringList texts;
    for (const Part &part : m_parts) {
        if (!part.text.isEmpty())
            texts.append(part.text);
        if (!part.subtitle.isEmpty())
            texts.append(part.subtitle);
    }
    return texts.join(QLatin1Char(' '));
}

// The optional width becomes a minimum: a narrower symbol is centred in it by paintPart(), which
// lets symbols of different widths line up.
BadgeButton::Part BadgeButton::symbol(
    const QString &name, qreal size, const QColor &colour, qreal width)
{
    Part part;
    part.symbol = name;
    part.symbolSize = size;
    part.colour = colour;
    part.minimumWidth = width;
    return part;
}

BadgeButton::Part BadgeButton::label(const QString &text, const QFont &font, const QColor &colour)
{
    Part part;
    part.text = text;
    part.font = font;
    part.colour = colour;
    return part;
}

// Has nothing to draw. Its minimum width counts in sizeHint(), and paintEvent() widens it when
// there is room to spare.
BadgeButton::Part BadgeButton::gap(qreal minimumWidth)
{
    Part part;
    part.stretch = true;
    part.minimumWidth = minimumWidth;
    return part;
}

// A part is one thing only: a dot comes before a symbol and a symbol before text, in the same
// order as in paintPart(). The two must agree, or a part would be drawn in a box measured for
// something else.
QSizeF BadgeButton::partSize(const Part &part) const
{
    QSizeF size;
    if (part.dot > 0) {
        size = QSizeF(part.dot, part.dot);
    } else if (!part.symbol.isEmpty()) {
        const qreal box = SymbolIcon::boxFor(part.symbolSize);
        size = QSizeF(box, box);
    } else if (!part.text.isEmpty() || !part.subtitle.isEmpty()) {
        const QFontMetricsF metrics(part.font);
        qreal width = textWidth(part.font, part.text);
        qreal height = metrics.height();
        if (!part.subtitle.isEmpty()) {
            // A stack is as wide as its wider line and as high as both lines plus the gap.
            width = std::max(width, textWidth(part.subtitleFont, part.subtitle));
            height += subtitleGap + QFontMetricsF(part.subtitleFont).height();
        }
        size = QSizeF(width + part.capsulePadding.left() + part.capsulePadding.right(),
            height + part.capsulePadding.top() + part.capsulePadding.bottom());
    }
    // The maximum is applied last and so wins over the minimum: a text 30 wide with a minimum of
    // 50 and a maximum of 40 gets 40.
    qreal width = std::max(size.width(), part.minimumWidth);
    if (part.maximumWidth > 0)
        width = std::min(width, part.maximumWidth);
    return QSizeF(width, size.height());
}

QSize BadgeButton::sizeHint() const
{
    qreal width = 0;
    qreal height = 0;
    for (const Part &part : m_parts) {
        const QSizeF size = partSize(part);
        width += size.width();
        height = std::max(height, size.height());
    }
    // Spacing stands between parts only, and the test keeps an empty list from subtracting one.
    // Two parts of 20 and 30 with the default look give 50 + 4 + 16 = 70.
    if (m_parts.size() > 1)
        width += m_look.spacing * static_cast<qreal>(m_parts.size() - 1);
    const QMarginsF &padding = m_look.padding;
    // Rounded up, because a fraction lost here would be missing when the texts are drawn.
    return QSize(static_cast<int>(std::ceil(width + padding.left() + padding.right())),
        static_cast<int>(std::ceil(height + padding.top() + padding.bottom())));
}

QSize BadgeButton::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void BadgeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.fill;
    // Only a button that does something reacts to the pointer. The target is always a little
    // stronger than the fill: a transparent one heads for white(0.10), one with an alpha of 0.2
    // for white(0.24).
    if (hoverAmount() > 0 && hasAction())
        fill = KitPaint::mix(
            fill, KitPaint::white(std::max<qreal>(fill.alphaF(), 0.06) + 0.04), hoverAmount());
    paintBody(painter, fill, m_look.radius);
    if (m_look.border.isValid() && m_look.border.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.border);
        const qreal inset = m_look.borderWidth / 2;
        painter.drawPath(KitPaint::outline(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
            m_look.radius, m_look.borderWidth));
    }

    const QRectF inner = QRectF(rect()).marginsRemoved(m_look.padding);
    const qreal natural = sizeHint().width() - m_look.padding.left() - m_look.padding.right();
    // Room left over goes to the gaps; room missing is taken from the parts that may give way.
    qreal spare = inner.width() - natural;
    int stretches = 0;
    int shrinkable = 0;
    for (const Part &part : m_parts) {
        stretches += part.stretch ? 1 : 0;
        shrinkable += part.elides ? 1 : 0;
    }
    qreal x = inner.left();
    bool cut = false;
    QStringList whole;
    for (const Part &part : m_parts) {
        // With 30 to spare and two gaps each grows by 15; with 20 missing and one eliding part of
        // 50, that part gets 30. The counts can't be zero where they divide, as the part at hand
        // is itself counted. A part is never narrower than zero.
        qreal width = partSize(part).width();
        if (spare > 0 && part.stretch)
            width += spare / stretches;
        else if (spare < 0 && part.elides)
            width = std::max(0.0, width + spare / shrinkable);
        // paintPart() must stay on the left of the ||, or the parts after the first cut one would
        // not be painted.
        cut = paintPart(painter, part, QRectF(x, inner.top(), width, inner.height())) || cut;
        x += width + m_look.spacing;
        for (const QString &line : { part.text, part.subtitle }) {
            if (!line.isEmpty())
                whole << line;
        }
    }
    // Told at every paint, since whether a text is cut depends on the current width.
    ElisionToolTip::follow(*this, whole.join(QLatin1Char('\n')), cut);
}

bool BadgeButton::paintPart(QPainter &painter, const Part &part, const QRectF &box) const
{
    const QPointF centre = box.center();
    if (part.dot > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(part.colour);
        painter.drawEllipse(
            QPointF(box.left() + part.dot / 2, centre.y()), part.dot / 2, part.dot / 2);
        return false;
    }
    if (!part.symbol.isEmpty()) {
        const qreal side = SymbolIcon::boxFor(part.symbolSize);
        painter.drawPixmap(QPointF(box.left() + (box.width() - side) / 2, centre.y() - side / 2),
            SymbolIcon::get(part.symbol, side, part.colour));
        return false;
    }
    if (part.text.isEmpty())
        return false;
    const QSizeF size = partSize(part);
    // Takes the width it was given, which may be less than measured, but the measured height,
    // centred in the row.
    QRectF area(box.left(), centre.y() - size.height() / 2, box.width(), size.height());
    if (part.capsule.isValid() && part.capsule.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(part.capsule);
        painter.drawPath(KitPaint::roundedRect(area, part.capsuleRadius));
        area = area.marginsRemoved(part.capsulePadding);
    }
    const qreal lineHeight = QFontMetricsF(part.font).height();
    const QRectF first(area.left(), area.top(), area.width(), lineHeight);
    painter.setFont(part.font);
    painter.setPen(part.colour);
    bool cut = false;
    // Measures with the painter's current font, so the font must be set before each call. The half
    // pixel of tolerance keeps rounding from cutting a text that just fits.
    const auto draw = [&](const QRectF &line, const QString &text) {
        const QString shown
            = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, line.width() + 0.5);
        cut = cut || shown != text;
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };
    draw(first, part.text);
    if (part.subtitle.isEmpty())
        return cut;
    painter.setFont(part.subtitleFont);
    painter.setPen(part.subtitleColour);
    draw(QRectF(area.left(), first.bottom() + subtitleGap, area.width(),
             QFontMetricsF(part.subtitleFont).height()),
        part.subtitle);
    return cut;
}
