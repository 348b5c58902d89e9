/*
 * Draws a two-state switch and turns a click into a request for the opposite state; the knob moves
 * when the owner answers with setOn().
 */
#include "ModuleSwitch.h"

#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QPainter>

ModuleSwitch::ModuleSwitch(std::function<void(bool)> onToggle, QWidget *parent)
    : KitButton({}, parent)
{
    setAction([this, onToggle = std::move(onToggle)] { onToggle(!m_on); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ModuleSwitch::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QSize ModuleSwitch::sizeHint() const
{
    return { 26, 15 };
}

void ModuleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = m_on ? Theme::alive() : KitPaint::white(0.14 + 0.06 * hoverAmount());
    paintBody(painter, fill, track.height() / 2);
    // The knob keeps 2 px clear of the track. At the hinted 26 x 15 the track is 25 x 14, the
    // radius 5, and the knob's centre sits at x = 18.5 when on and 7.5 when off.
    const qreal radius = track.height() / 2 - 2;
    const qreal x = m_on ? track.right() - 2 - radius : track.left() + 2 + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? Theme::background() : Theme::textDim());
    painter.drawEllipse(QPointF(x, track.center().y()), radius, radius);
}
