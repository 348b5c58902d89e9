/*
 * Draws a module card by hand and leaves just the switch to a child widget. The setters store what
 * they are given and ask for a repaint when it differs. Selection and module state are separate:
 * the first colours the card and its border, the second the icon tile. User actions change neither
 * flag here; they go to the callbacks, and the owner is expected to answer through the setters.
 */
#include "InputToggleCard.h"

#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/MiniSwitch.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int paddingX = 8;
constexpr int paddingY = 7;
constexpr int tileSize = 24;
constexpr int tileToText = 7;
constexpr qreal cornerRadius = 8.0;

QFont titleFont()
{
    return KitFont::make(11, QFont::Bold);
}

QFont subtitleFont()
{
    return KitFont::make(9);
}
} // namespace

InputToggleCard::InputToggleCard(InputTab tab, const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_tint(tint)
    , m_switch(new MiniSwitch(this))
{
    // The name carries the tab's raw value, which makes each card findable by findChild.
    setObjectName(QStringLiteral("InputToggleCard_") + rawValue(tab));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_switch->setTint(tint);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    // The layout holds only the switch. The stretch pushes it to the right, and paintEvent uses
    // the space left of it.
    layout->addStretch(1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
}

QString InputToggleCard::symbol(InputTab tab)
{
    switch (tab) {
    case InputTab::audio:
        return QStringLiteral("waveform.badge.mic");
    case InputTab::beatDetector:
        return QStringLiteral("metronome.fill");
    case InputTab::leapMotion:
        return QStringLiteral("hand.raised.fill");
    case InputTab::gamepad:
        return QStringLiteral("gamecontroller.fill");
    case InputTab::mediaPipe:
        return QStringLiteral("figure.arms.open");
    }
    // Reached only by a value outside the listed tabs. A new tab needs its own case above, or its
    // card has no symbol name.
    return QString();
}

void InputToggleCard::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The title is painted, not held by a label, so assistive tools can read it only from here.
    setAccessibleName(title);
    update();
}

void InputToggleCard::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    update();
}

void InputToggleCard::setEnabledModule(bool enabled)
{
    // The switch is set before the comparison because it holds its own state: it must follow the
    // given value even when m_moduleEnabled already matches.
    m_switch->setOn(enabled);
    if (enabled == m_moduleEnabled)
        return;
    m_moduleEnabled = enabled;
    update();
}

void InputToggleCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void InputToggleCard::setOnSelect(std::function<void()> onSelect)
{
    m_onSelect = std::move(onSelect);
}

void InputToggleCard::setOnToggle(std::function<void(bool)> onToggle)
{
    // The callback goes straight to the switch, so a toggle does not pass through the card or
    // alter m_moduleEnabled.
    m_switch->setOnToggle(std::move(onToggle));
}

QSize InputToggleCard::sizeHint() const
{
    // The taller of icon tile and text block decides. Line heights of 14 and 11 give 26, which
    // beats the tile's 24, so the card is 26 + 14 = 40 high.
    const int textHeight
        = QFontMetrics(titleFont()).height() + 1 + QFontMetrics(subtitleFont()).height();
    return { 150, std::max(tileSize, textHeight) + 2 * paddingY };
}

QSize InputToggleCard::minimumSizeHint() const
{
    // Only the width may shrink, and the texts are then elided; the height stays that of the size
    // hint because the vertical policy is fixed.
    return { 80, sizeHint().height() };
}

void InputToggleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    painter.fillPath(KitPaint::roundedRect(bounds, cornerRadius),
        m_selected ? KitPaint::withOpacity(m_tint, 0.13) : KitPaint::white(0.035));
    painter.fillPath(KitPaint::outline(bounds, cornerRadius, m_selected ? 1.5 : 1.0),
        m_selected ? KitPaint::withOpacity(m_tint, 0.65) : KitPaint::white(0.08));

    const QRectF tile(paddingX, (height() - tileSize) / 2.0, tileSize, tileSize);
    painter.fillPath(KitPaint::roundedRect(tile, 6.0),
        m_moduleEnabled ? KitPaint::withOpacity(m_tint, 0.16) : KitPaint::white(0.04));
    const qreal glyph = SymbolIcon::boxFor(13.0);
    painter.drawPixmap(tile.center() - QPointF(glyph / 2, glyph / 2),
        SymbolIcon::get(symbol(m_tab), glyph, m_moduleEnabled ? m_tint : Theme::textFaint()));

    const qreal textLeft = tile.right() + tileToText;
    // The text ends 2 pixels before the switch, wherever the layout has put it. On a very narrow
    // card that lies left of textLeft, and the limit below keeps the width from going negative.
    const qreal textRight = m_switch->geometry().left() - 2;
    paintTexts(painter, QRectF(textLeft, 0, std::max(0.0, textRight - textLeft), height()));
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, bounds.adjusted(1, 1, -1, -1), cornerRadius);
}

void InputToggleCard::paintTexts(QPainter &painter, const QRectF &area) const
{
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    const qreal total = titleMetrics.height() + 1.5 + subtitleMetrics.height();
    // Both lines and the gap of 1.5 are centred as one block, so an empty subtitle still keeps its
    // space and the title does not jump.
    qreal top = area.top() + (area.height() - total) / 2;
    painter.setFont(titleFont());
    painter.setPen(Theme::text());
    painter.drawText(QRectF(area.left(), top, area.width(), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_title, Qt::ElideRight, area.width()));
    top += titleMetrics.height() + 1.5;
    painter.setFont(subtitleFont());
    painter.setPen(Theme::textDim());
    painter.drawText(QRectF(area.left(), top, area.width(), subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, area.width()));
}

void InputToggleCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Selecting happens on release and only inside the card, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onSelect)
        m_onSelect();
}

void InputToggleCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && m_onSelect) {
        m_onSelect();
        return;
    }
    // Keys not used here go to the base class, which ignores them so that the parent can handle
    // them.
    QWidget::keyPressEvent(event);
}
