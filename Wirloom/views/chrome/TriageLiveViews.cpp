/*
 * Implements two small buttons that follow the audio analysis without repainting on each frame.
 * The owner passes in their settings through present, which ignores a call that changes nothing.
 * On each audio signal a button works out what it would draw now, compares that with what its last
 * paintEvent recorded, and marks a repaint only if they differ. Both are opaque widgets, so each
 * paint must first fill the whole rectangle with the backdrop given by the owner.
 */
#include "TriageLiveViews.h"

#include "controller/ConnectionController.h"
#include "views/kit/KitFont.h"
#include "views/kit/KitPaint.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
QFont badgeFont()
{
    return KitFont::make(9.5, QFont::DemiBold, true);
}

constexpr qreal horizontalPadding = 4.5;
constexpr qreal verticalPadding = 1;
constexpr qreal powerSymbolSize = 12;

// The style's polish of a button clears the opaque-paint flag; it is set again after it.
void keepOpaque(QWidget &widget, QEvent *event)
{
    // With this flag Qt does not clear the widget's background before painting, which holds only
    // because both paint methods cover the full rectangle.
    if (event->type() == QEvent::Polish)
        widget.setAttribute(Qt::WA_OpaquePaintEvent);
}
} // namespace

bool TriageLiveBadgeView::event(QEvent *event)
{
    // The base class goes first because it is what runs the style's polish; the flag set before
    // that would be cleared again.
    const bool handled = KitButton::event(event);
    keepOpaque(*this, event);
    return handled;
}

bool TriagePowerIconView::event(QEvent *event)
{
    const bool handled = KitButton::event(event);
    keepOpaque(*this, event);
    return handled;
}

TriageLiveBadgeView::TriageLiveBadgeView(
    ConnectionController &controller, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_controller(controller)
    , m_repaint(this)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The badge reads the audio analysis alone: routing's live notices leave it be, and a frame
    // that reads the same repaints nothing.
    connect(&controller, &ConnectionController::audioLevelsChanged, this, [this] {
        // A fixed badge has no reading to follow, and a hidden one is painted afresh when it is
        // shown, so neither needs a repaint here.
        if (m_live != TriagePill::Live::none && isVisible() && text() != m_paintedText)
            m_repaint.mark();
    });
}

// The badge's text, and with it the preferred width, can depend on the mode, the count and the
// fixed text, so the layout is told as well as the painter.
void TriageLiveBadgeView::present(TriagePill::Live live, int count, const QString &badge,
    bool isEnabled, const QColor &tint, const QColor &backdrop)
{
    if (live == m_live && count == m_count && badge == m_badge && isEnabled == m_isEnabled
        && tint == m_tint && backdrop == m_backdrop)
        return;
    m_backdrop = backdrop;
    m_live = live;
    m_count = count;
    m_badge = badge;
    m_isEnabled = isEnabled;
    m_tint = tint;
    updateGeometry();
    update();
}

// Works out the text from the current levels. The signal handler and paintEvent both use it, so
// the comparison is between like and like.
QString TriageLiveBadgeView::text() const
{
    const AudioSpectrumLevels &levels = m_controller.audioLevels();
    switch (m_live) {
    case TriagePill::Live::audioLevel:
        return TriagePill::audioBadgeText(levels.level, m_count);
    case TriagePill::Live::tempo:
        return TriagePill::tempoBadgeText(levels.bpm, m_count);
    case TriagePill::Live::none:
        break;
    }
    return m_badge;
}

QSize TriageLiveBadgeView::sizeHint() const
{
    // Wide enough for any reading of the module, so that the bar keeps its layout while the
    // reading changes.
    QString widest = m_badge;
    // Measures a full level of 1, or a three-digit tempo, in place of the current reading.
    if (m_live == TriagePill::Live::audioLevel)
        widest = TriagePill::audioBadgeText(1, m_count);
    else if (m_live == TriagePill::Live::tempo)
        widest = TriagePill::tempoBadgeText(888, m_count);
    // Must be the font used in paintEvent. Sizes are rounded up so that no text is cut: an advance
    // of 30.2 plus twice 4.5 makes 39.2, hence 40.
    const QFontMetricsF metrics(badgeFont());
    return QSize(
        static_cast<int>(std::ceil(metrics.horizontalAdvance(widest) + 2 * horizontalPadding)),
        static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding)));
}

void TriageLiveBadgeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backdrop);
    const bool lit = m_isEnabled;
    paintBody(painter, lit ? KitPaint::withOpacity(m_tint, 0.14) : KitPaint::white(0.04), 3.5);
    painter.setFont(badgeFont());
    painter.setPen(lit ? m_tint : Theme::textFaint());
    // Recorded at the moment of drawing, so the next audio signal is compared with what is really
    // on screen.
    m_paintedText = text();
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_paintedText);
}

TriagePowerIconView::TriagePowerIconView(
    ConnectionController &controller, std::function<void()> action, QWidget *parent)
    : KitButton(std::move(action), parent)
    , m_controller(controller)
    , m_repaint(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only an enabled button that follows the beat can change with the audio. The pulse may move
    // from frame to frame, but as long as the resulting colour is the same nothing is repainted.
    connect(&controller, &ConnectionController::audioLevelsChanged, this, [this] {
        if (m_followsBeat && m_isEnabled && isVisible() && colour() != m_paintedColour)
            m_repaint.mark();
    });
}

void TriagePowerIconView::present(
    bool isEnabled, bool followsBeat, const QColor &tint, const QColor &backdrop)
{
    if (isEnabled == m_isEnabled && followsBeat == m_followsBeat && tint == m_tint
        && backdrop == m_backdrop)
        return;
    m_backdrop = backdrop;
    m_isEnabled = isEnabled;
    m_followsBeat = followsBeat;
    m_tint = tint;
    // The size does not depend on these settings, so a repaint is enough and the layout is left
    // alone.
    update();
}

QColor TriagePowerIconView::colour() const
{
    // Being switched off comes first: a disabled button stays faint even on a beat.
    if (!m_isEnabled)
        return Theme::textFaint();
    if (m_followsBeat && TriagePill::beatLights(true, m_controller.audioLevels().beatPulse))
        return Theme::alive();
    return m_tint;
}

QSize TriagePowerIconView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(SymbolIcon::boxFor(powerSymbolSize)));
    return QSize(side, side);
}

void TriagePowerIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backdrop);
    const qreal side = SymbolIcon::boxFor(powerSymbolSize);
    const QString symbol
        = m_isEnabled ? QStringLiteral("power.circle.fill") : QStringLiteral("power.circle");
    m_paintedColour = colour();
    // Centres the symbol with fractions kept. A box of 14.5 gives a widget 15 wide, which leaves
    // 0.25 on each side.
    painter.drawPixmap(QPointF((width() - side) / 2, (height() - side) / 2),
        SymbolIcon::get(symbol, side, m_paintedColour));
    // Drawn last so that the ring lies over the symbol; half the side as radius makes it round.
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, rect(), side / 2);
}
