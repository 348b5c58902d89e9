/*
 * Paints the fill first and the border over it, both as filled shapes without a pen, so a
 * translucent border blends with the fill beneath.
 */
#include "ModuleFrame.h"

#include "views/kit/KitPaint.h"

#include <QPainter>

ModuleFrame::ModuleFrame(const QColor &fill, const QColor &border, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_border(border)
    , m_radius(radius)
{
}

ModuleFrame *ModuleFrame::rowPanel(QWidget *parent)
{
    return new ModuleFrame(KitPaint::white(0.04), KitPaint::white(0.08), 5.0, parent);
}

void ModuleFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bounds = rect();
    painter.setBrush(m_fill);
    painter.drawPath(KitPaint::roundedRect(bounds, m_radius));
    // Inside the edge: the stroke's outer half would fall outside the widget.
    painter.setBrush(m_border);
    // The radius shrinks with the half-point inset, which keeps both curves concentric: a panel of
    // radius 5 gets a border of 4.5.
    painter.drawPath(KitPaint::outline(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5));
}
