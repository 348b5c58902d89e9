/*
 * Draws a clickable badge whose value can change many times a second without disturbing the
 * layout. Values go through the shared repaint clock, while label and active state, which change
 * rarely, update the widget directly. The look given at construction selects fonts, padding, size
 * policy and highlight threshold, and sizeHint and paintEvent read the same helpers so that both
 * agree. Clicks and hover come from the base class.
 */
#include "ModeBadge.h"

#include "ModuleReadouts.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal cornerRadius = 3.5;
} // namespace

ModeBadge::ModeBadge(Look look, const QColor &tint, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_look(look)
    , m_tint(tint)
    , m_repaint(this)
{
    setSizePolicy(
        look == Look::descriptor ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModeBadge::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void ModeBadge::setValue(double value)
{
    // Limited before the comparison, so 1.2 followed by 1.5 are both shown as 1 and cause no
    // second repaint. No geometry update is needed, because sizeHint already has room for "100%".
    const double shown = KitPaint::clampUnit(value);
    if (shown == m_value)
        return;
    m_value = shown;
    m_repaint.mark();
}

void ModeBadge::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QString ModeBadge::valueText() const
{
    return ModuleReadouts::percent(m_value) + QLatin1Char('%');
}

QColor ModeBadge::textColour() const
{
    // The active state comes first, since its tinted fill would swallow tinted text. After that
    // the value must exceed the threshold; one equal to it stays dim.
    if (m_active)
        return Theme::background();
    const double highlight = m_look == Look::descriptor ? ModuleReadouts::descriptorHighlight
                                                        : ModuleReadouts::classifierHighlight;
    if (m_value > highlight)
        return m_look == Look::descriptor ? m_tint : Theme::alive();
    return Theme::textDim();
}

QFont ModeBadge::labelFont() const
{
    return KitFont::make(m_look == Look::descriptor ? 8.5 : 9.0, QFont::DemiBold);
}

QFont ModeBadge::valueFont() const
{
    return KitFont::make(m_look == Look::descriptor ? 8.5 : 9.0, QFont::Bold, true);
}

QMarginsF ModeBadge::padding() const
{
    return m_look == Look::descriptor ? QMarginsF(4.5, 2.5, 4.5, 2.5) : QMarginsF(5.5, 2, 5.5, 2);
}

QSize ModeBadge::sizeHint() const
{
    const QFontMetricsF label(labelFont());
    const QFontMetricsF value(valueFont());
    const qreal spacing = m_look == Look::descriptor ? 2.5 : 3.0;
    const QMarginsF margins = padding();
    // Measures the widest value instead of the current one, so the badge keeps its width as the
    // reading moves.
    const qreal width = label.horizontalAdvance(m_label) + spacing
        + value.horizontalAdvance(QStringLiteral("100%")) + margins.left() + margins.right();
    const qreal height
        = std::max(label.height(), value.height()) + margins.top() + margins.bottom();
    return { qCeil(width), qCeil(height) };
}

QSize ModeBadge::minimumSizeHint() const
{
    // A descriptor badge shares its row and may lose the room between label and value.
    if (m_look == Look::classifier)
        return sizeHint();
    const QFontMetricsF value(valueFont());
    // The 9 is the descriptor's left and right padding, 4.5 each. The label may vanish entirely,
    // but the value stays whole.
    return { qCeil(value.horizontalAdvance(QStringLiteral("100%")) + 9), sizeHint().height() };
}

void ModeBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const qreal hover = hoverAmount();
    if (m_active) {
        paintBody(painter, m_tint, cornerRadius);
    } else {
        paintBody(painter, KitPaint::white(KitPaint::mix(0.06, 0.1, hover)), cornerRadius);
        // The bar belongs to the inactive descriptor only: an active badge is already filled with
        // the tint. At a width of 100 and a value of 0.42 it covers 42 points.
        if (m_look == Look::descriptor && m_value > 0) {
            painter.save();
            // Rounds the bar's corners to match the body. The restore below lifts the clip before
            // the texts are drawn.
            painter.setClipPath(KitPaint::roundedRect(bounds, cornerRadius));
            painter.fillRect(QRectF(0, 0, bounds.width() * m_value, bounds.height()),
                KitPaint::withOpacity(m_tint, 0.18));
            painter.restore();
        }
    }
    const QRectF inner = bounds.marginsRemoved(padding());
    painter.setPen(textColour());
    painter.setFont(valueFont());
    const QString value = valueText();
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, value);
    // The value is laid out first and the label gets what is left, so a narrow badge elides its
    // label and not its number. With an inner width of 91 and a value 25 wide, the label has 63.5.
    const qreal valueWidth = QFontMetricsF(valueFont()).horizontalAdvance(value);
    painter.setFont(labelFont());
    const QRectF labelArea(
        inner.left(), inner.top(), inner.width() - valueWidth - 2.5, inner.height());
    painter.drawText(labelArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(labelFont()).elidedText(m_label, Qt::ElideRight, labelArea.width()));
}
