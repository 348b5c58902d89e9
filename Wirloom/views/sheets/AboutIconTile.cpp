/*
 * Paints the tile behind a child widget that draws the illustration; Qt paints children after
 * their parent, so the picture ends up on top.
 */
#include "AboutIconTile.h"

#include "views/kit/ConnectionHeroGraphic.h"
#include "views/kit/KitPaint.h"

#include <QLinearGradient>
#include <QPainter>

AboutIconTile::AboutIconTile(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side + shadowDepth);
    constexpr int graphicSide = 58;
    auto *graphic = new ConnectionHeroGraphic(graphicSide, this);
    // Centres on the tile, not on the taller widget: (72 - 58) / 2 leaves 7 on each side.
    graphic->move((side - graphicSide) / 2, (side - graphicSide) / 2);
}

void AboutIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF tile(0, 0, side, side);
    // A shadow 4 px down that fades out over a few pixels, in layers of black.
    for (int layer = shadowDepth; layer >= 1; --layer) {
        // Each of the 6 layers is 0.4 / 8, or 5 % black. All overlap just below the tile, while
        // the sixth pixel down gets one.
        painter.setBrush(KitPaint::black(0.4 / (shadowDepth + 2)));
        painter.drawPath(KitPaint::roundedRect(tile.translated(0, layer), 16));
    }
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(34, 39, 49));
    fill.setColorAt(1, QColor(14, 16, 20));
    painter.setBrush(fill);
    painter.drawPath(KitPaint::roundedRect(tile, 16));
    painter.setBrush(KitPaint::white(0.08));
    painter.drawPath(KitPaint::outline(tile.adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 1));
}
