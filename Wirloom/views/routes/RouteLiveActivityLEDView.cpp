/*
 * Paints a round LED inside a button, choosing its colours from the enabled flag and the age of
 * the last trigger. The press runs the toggle handed in and does not change m_enabled, so the
 * owner must report the new state through setRouteEnabled().
 */
#include "RouteLiveActivityLEDView.h"

#include "controller/RouteLiveTelemetry.h"
#include "model/Localization.h"
#include "views/kit/KitPaint.h"
#include "views/kit/PlainText.h"
#include "views/kit/Theme.h"

#include <QPainter>

namespace {
constexpr qreal haloDiameter = 14;
constexpr qreal coreDiameter = 6.5;
} // namespace

RouteLiveActivityLEDView::RouteLiveActivityLEDView(
    RouteLiveTelemetry *telemetry, std::function<void()> toggle, QWidget *parent)
    : KitButton(std::move(toggle), parent)
    , m_telemetry(this, &RouteLiveTelemetry::lastTriggeredAtChanged)
    , m_inTint(Theme::accent())
{
    setFixedSize(sizeHint());
    setToolTip(PlainText::toolTip(L("Activer ou couper cette route", "Enable or mute this route")));
    setTelemetry(telemetry);
}

void RouteLiveActivityLEDView::setTelemetry(RouteLiveTelemetry *telemetry)
{
    m_telemetry.set(telemetry);
}

void RouteLiveActivityLEDView::setRouteEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void RouteLiveActivityLEDView::setInTint(const QColor &tint)
{
    if (tint == m_inTint)
        return;
    m_inTint = tint;
    update();
}

// Uses the plain recency check, so asking for the state outside a paint books no repaint.
bool RouteLiveActivityLEDView::isLit() const
{
    return m_enabled && m_telemetry.isRecent();
}

QSize RouteLiveActivityLEDView::sizeHint() const
{
    return { 24, 22 };
}

void RouteLiveActivityLEDView::paintEvent(QPaintEvent *)
{
    // Muted, the LED ignores the telemetry and needs no repaint when a trigger ages.
    const bool lit = m_enabled && m_telemetry.isRecentWhenPainting();
    QColor halo = KitPaint::withOpacity(m_inTint, 0.28);
    QColor core = m_inTint;
    // Muted is tested first and wins over the input's tint. When lit, halo and core share one
    // colour and read as a single larger dot.
    if (!m_enabled) {
        halo = KitPaint::white(0.06);
        core = Theme::textFaint();
    } else if (lit) {
        halo = core = Theme::alive();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The floating-point rectangle gives the true middle, (12, 11) for 24 by 22; the integer one
    // would round down to (11, 10) and shift the LED.
    const QPointF centre = QRectF(rect()).center();
    painter.setBrush(halo);
    painter.drawEllipse(centre, haloDiameter / 2, haloDiameter / 2);
    painter.setBrush(core);
    painter.drawEllipse(centre, coreDiameter / 2, coreDiameter / 2);
    if (KitPaint::showsKeyboardFocus(this))
        KitPaint::drawFocusRing(painter, rect(), 4);
}
