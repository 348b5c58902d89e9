/*
 * Draws a two-line button face for one interaction mode and fills its popup menu with one action
 * for each mode. The actions are made once in the constructor; a language change only rewrites
 * their texts, finding each mode again through the number kept in the action's data. A click goes
 * to the callback alone, so the face changes only when the owner answers with setMode. The size
 * hint and the painting use the same paddings and fonts and have to be changed together.
 */
#include "AudioModeMenuButton.h"

#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal paddingH = 8.0;
constexpr qreal paddingV = 4.0;
constexpr qreal lineSpacing = 1.0;
constexpr qreal chevronSize = 9.5;

QFont labelFont()
{
    return KitFont::make(11.5, QFont::DemiBold);
}

QFont subtitleFont()
{
    return KitFont::make(9.5);
}
} // namespace

AudioModeMenuButton::AudioModeMenuButton(QWidget *parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The mode is kept twice: as an int in the action, for retranslate, and by value in the
    // handler, which does nothing until a callback is set.
    for (const AudioInteractionMode mode : allCases<AudioInteractionMode>()) {
        QAction *action = m_menu->addAction(QString());
        action->setData(static_cast<int>(mode));
        connect(action, &QAction::triggered, this, [this, mode] {
            if (m_onChoice)
                m_onChoice(mode);
        });
    }
    // The actions were added with empty texts; this gives them their first labels and names the
    // button for the default mode, which setMode would skip as unchanged.
    retranslate();
}

void AudioModeMenuButton::setMode(AudioInteractionMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    setAccessibleName(label(mode));
    update();
}

void AudioModeMenuButton::setOnChoice(std::function<void(AudioInteractionMode)> onChoice)
{
    m_onChoice = std::move(onChoice);
}

void AudioModeMenuButton::retranslate()
{
    for (QAction *action : m_menu->actions()) {
        const auto mode = static_cast<AudioInteractionMode>(action->data().toInt());
        // Qt takes a single ampersand in an action's text as a mnemonic mark and would not show
        // it.
        action->setText(
            PlainText::escapeAmpersands(label(mode) + QStringLiteral(" — ") + subtitle(mode)));
    }
    setAccessibleName(label(m_mode));
    updateGeometry();
    update();
}

QSize AudioModeMenuButton::sizeHint() const
{
    // Two text lines with the gap and both paddings: line heights of 14 and 12 give 4 + 14 + 1 +
    // 12 + 4 = 35. Rounding up keeps fractional font heights from being cut.
    const qreal height = paddingV + QFontMetricsF(labelFont()).height() + lineSpacing
        + QFontMetricsF(subtitleFont()).height() + paddingV;
    return { 320, qCeil(height) };
}

QSize AudioModeMenuButton::minimumSizeHint() const
{
    return { 120, sizeHint().height() };
}

void AudioModeMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool hot = underMouse() || isDown();
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitPaint::white(hot ? 0.09 : 0.06));
    painter.drawPath(KitPaint::roundedRect(bounds, 5));
    painter.setBrush(KitPaint::white(0.12));
    painter.drawPath(KitPaint::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 4.5));
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, bounds, 5);

    const qreal chevron = SymbolIcon::boxFor(chevronSize);
    // The text stops 6 pixels short of the chevron; at a width of 320 it gets 298 minus the
    // chevron's side, and longer labels are elided to that.
    const QRectF text(paddingH, paddingV, bounds.width() - 2 * paddingH - chevron - 6,
        bounds.height() - 2 * paddingV);
    const QFontMetricsF labelMetrics(labelFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    painter.setFont(labelFont());
    painter.setPen(Theme::text());
    painter.drawText(QRectF(text.left(), text.top(), text.width(), labelMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        labelMetrics.elidedText(label(m_mode), Qt::ElideRight, text.width()));
    painter.setFont(subtitleFont());
    painter.setPen(Theme::textDim());
    painter.drawText(QRectF(text.left(), text.top() + labelMetrics.height() + lineSpacing,
                         text.width(), subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        subtitleMetrics.elidedText(subtitle(m_mode), Qt::ElideRight, text.width()));
    // With an empty source rectangle Qt draws the whole pixmap scaled into the target, whatever
    // its pixel size.
    painter.drawPixmap(QRectF(bounds.right() - paddingH - chevron,
                           bounds.center().y() - chevron / 2, chevron, chevron),
        SymbolIcon::get(QStringLiteral("chevron.up.chevron.down"), chevron, Theme::textDim()),
        QRectF());
}
