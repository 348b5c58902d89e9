/*
 * A timer moves the arc's angle and requests a repaint; the show and hide events start and stop
 * it.
 */
#include "ActivityIndicator.h"

#include "KitPaint.h"
#include "Theme.h"

#include <QPainter>

namespace {
constexpr int stepDegrees = 30;
constexpr int stepMs = 80;
constexpr int arcDegrees = 100;
} // namespace

ActivityIndicator::ActivityIndicator(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    m_turn.setInterval(stepMs);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // Adding 360 keeps the remainder from going negative: 90 becomes 60, and 0 becomes 330. Qt
        // counts angles counter-clockwise, so the arc turns clockwise, once in 12 steps or 960 ms.
        m_angle = (m_angle + 360 - stepDegrees) % 360;
        update();
    });
}

void ActivityIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void ActivityIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(1.5, width() / 8.0);
    // A stroke is centred on its path, so half the pen is taken off each side: at size 16 the pen
    // is 2 and the inset 1.
    const QRectF ring = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(KitPaint::withOpacity(Theme::textDim(), 0.25), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Theme::textDim(), pen, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree.
    painter.drawArc(ring, m_angle * 16, arcDegrees * 16);
}
