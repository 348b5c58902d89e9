/*
 * Draws one tab as a centred symbol and title on a rounded body, and holds only its selected flag.
 * Clicks run the action given to the constructor; the flag changes through setSelected, which the
 * owner calls. Size hints and painting share the same constants, so a change to symbolSize or gap
 * moves both together.
 */
#include "InspectorTabButton.h"

#include "views/kit/ElisionToolTip.h"
#include "views/kit/KitFont.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal symbolSize = 11.0;
constexpr qreal gap = 5.0;
constexpr int verticalPadding = 5;
constexpr qreal cornerRadius = 5.0;
} // namespace

InspectorTabButton::InspectorTabButton(const QString &symbol, const QString &title,
    const QColor &selectedFill, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_selectedFill(selectedFill)
{
    // The button must not toggle itself on a click: m_selected is the only record of selection.
    setCheckable(false);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InspectorTabButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QFont InspectorTabButton::titleFont() const
{
    return KitFont::make(11, m_selected ? QFont::DemiBold : QFont::Medium);
}

QSize InspectorTabButton::sizeHint() const
{
    // Measured in the heavier selected font whatever the state, so selecting a tab does not change
    // its hint.
    const QFontMetricsF metrics(KitFont::make(11, QFont::DemiBold));
    const qreal width = symbolSize + gap + metrics.horizontalAdvance(m_title) + 12;
    return QSize(qCeil(width), qCeil(metrics.height()) + 2 * verticalPadding);
}

QSize InspectorTabButton::minimumSizeHint() const
{
    // Leaves room for the symbol only, 11 + 12 = 23 pixels wide, since the title can be elided.
    return QSize(symbolSize + 12, sizeHint().height());
}

void InspectorTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor idle = Qt::white;
    idle.setAlphaF(0.05 + 0.04 * hoverAmount());
    paintBody(painter, m_selected ? m_selectedFill : idle, cornerRadius);

    const QColor ink = m_selected ? Theme::background() : Theme::textDim();
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    // At a width of 128 the title gets 128 - 12 - 11 - 5 = 100 pixels. A very narrow tab would
    // give a negative number, hence the clamp below.
    const qreal available = width() - 12 - symbolSize - gap;
    const QString title
        = metrics.elidedText(m_title, Qt::ElideRight, std::max<qreal>(available, 0));
    ElisionToolTip::follow(*this, m_title, title != m_title);
    // Uses the elided title, so that symbol and visible text are centred as one block.
    const qreal contentWidth = symbolSize + gap + metrics.horizontalAdvance(title);
    const qreal left = (width() - contentWidth) / 2;
    const qreal middle = height() / 2.0;

    const QPixmap symbol = SymbolIcon::get(m_symbol, symbolSize, ink);
    painter.drawPixmap(QRectF(left, middle - symbolSize / 2, symbolSize, symbolSize), symbol,
        QRectF(symbol.rect()));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + symbolSize + gap, 0, width(), height()),
        Qt::AlignLeft | Qt::AlignVCenter, title);
}
