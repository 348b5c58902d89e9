/*
 * Paints an illustration from a small table of proportions. Positions are shares of the widget's
 * side and scale with it, while line widths, caps, dots and the ring's inset are fixed in pixels.
 * Each table entry is used twice, once for its fader and once for its curve, and capCentreY() ties
 * the two together so that a curve starts level with its cap.
 */
#include "ConnectionHeroGraphic.h"

#include "KitPaint.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {
struct Connection {
    // Share of the width at which the slot stands.
    qreal slotX;
    // Place of the cap along its slot, from 0 at the top to 1 at the bottom.
    qreal capLevel;
    // Share of the height at which the curve and its dot end.
    qreal endY;
};

// Slot positions and cap levels of the three faders, and where each one's curve ends, all as
// shares of the side.
constexpr std::array<Connection, 3> connections { {
    { 0.20, 0.35, 0.33 },
    { 0.28, 0.65, 0.50 },
    { 0.36, 0.48, 0.67 },
} };

QPen roundPen(const QColor &colour, qreal width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    return pen;
}

qreal capCentreY(const Connection &connection, qreal height)
{
    // The slot runs from 0.28 to 0.72 of the height, a span of 0.44. Level 0.35 gives 0.35 * 0.44
    // + 0.28 = 0.434, so 43.4 pixels down at a height of 100.
    return (connection.capLevel * 0.44 + 0.28) * height;
}

void paintFader(QPainter &painter, const Connection &connection, const QColor &capColour,
    qreal width, qreal height)
{
    const qreal x = connection.slotX * width;
    painter.setPen(roundPen(KitPaint::withOpacity(Theme::textDim(), 0.5), 2.0));
    painter.drawLine(QPointF(x, 0.28 * height), QPointF(x, 0.72 * height));
    const qreal y = capCentreY(connection, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(capColour);
    painter.drawPath(KitPaint::roundedRect(QRectF(x - 4.5, y - 3.0, 9.0, 6.0), 2.0));
}

void paintConnection(QPainter &painter, const Connection &connection, const QColor &colour,
    qreal width, qreal height)
{
    const qreal startY = capCentreY(connection, height);
    const qreal endY = connection.endY * height;
    QPainterPath curve(QPointF(0.41 * width, startY));
    // Each control point has the height of the end it belongs to, so the curve leaves the fader
    // and reaches the dot horizontally.
    curve.cubicTo(
        QPointF(0.58 * width, startY), QPointF(0.58 * width, endY), QPointF(0.76 * width, endY));
    painter.setPen(roundPen(KitPaint::withOpacity(colour, 0.85), 2.2));
    // The brush still holds the last colour used; left on, it would fill the area under the open
    // curve.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(0.76 * width, endY), 4.5, 4.5);
}
} // namespace

ConnectionHeroGraphic::ConnectionHeroGraphic(int size, QWidget *parent)
    : QWidget(parent)
{
    setSide(size);
}

void ConnectionHeroGraphic::setSide(int size)
{
    // A fixed size keeps a layout from stretching the square.
    setFixedSize(size, size);
    update();
}

void ConnectionHeroGraphic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = this->width();
    const qreal height = this->height();
    painter.setPen(QPen(KitPaint::withOpacity(Theme::accent(), 0.18), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(6, 6, width - 12, height - 12));

    // Caps and curves are matched to the connections by index, so these arrays must keep the
    // table's order and length.
    const std::array<QColor, 3> caps { Theme::tcp(), Theme::accent(), Theme::tcp() };
    for (size_t index = 0; index < connections.size(); ++index)
        paintFader(painter, connections[index], caps[index], width, height);
    const std::array<QColor, 3> curves { Theme::osc(), Theme::accent(), Theme::alive() };
    for (size_t index = 0; index < connections.size(); ++index)
        paintConnection(painter, connections[index], curves[index], width, height);
}
