/*
 * Paints a text badge that switches between unfilled and filled with the age of the route's last
 * trigger. The link marks the widget when a trigger arrives and books another paint for when it
 * stops being recent, so no timer is kept here.
 */
#include "RouteLiveSourceChipView.h"

#include "controller/RouteLiveTelemetry.h"
#include "views/kit/Chip.h"
#include "views/kit/Theme.h"

#include <QPainter>

RouteLiveSourceChipView::RouteLiveSourceChipView(RouteLiveTelemetry *telemetry, QWidget *parent)
    : QWidget(parent)
    , m_telemetry(this, &RouteLiveTelemetry::lastTriggeredAtChanged)
    , m_inTint(Theme::accent())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTelemetry(telemetry);
}

void RouteLiveSourceChipView::setTelemetry(RouteLiveTelemetry *telemetry)
{
    m_telemetry.set(telemetry);
}

void RouteLiveSourceChipView::setBadgeText(const QString &text)
{
    if (text == m_badgeText)
        return;
    m_badgeText = text;
    setAccessibleName(text);
    // The size comes from the text, so the layout has to be told; a new tint needs just a repaint.
    updateGeometry();
    update();
}

void RouteLiveSourceChipView::setInTint(const QColor &tint)
{
    if (tint == m_inTint)
        return;
    m_inTint = tint;
    update();
}

bool RouteLiveSourceChipView::isFilled() const
{
    return m_telemetry.isRecent();
}

QSize RouteLiveSourceChipView::sizeHint() const
{
    return Chip::sizeFor(m_badgeText);
}

QSize RouteLiveSourceChipView::minimumSizeHint() const
{
    return sizeHint();
}

void RouteLiveSourceChipView::paintEvent(QPaintEvent *)
{
    // This check must stay in the paint path, because it also books the repaint that empties the
    // chip.
    const bool filled = m_telemetry.isRecentWhenPainting();
    QPainter painter(this);
    Chip::paint(painter, rect(), m_badgeText, m_inTint, filled ? 1.0 : 0.0);
}
