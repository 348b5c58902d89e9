/*
 * Gives widget tests a picture to measure and mouse events to send. render() paints a widget over
 * a known background, over() works out the colour a translucent layer should have there, and
 * distance() and countNear() compare pixels with it. press(), move() and release() go through
 * sendMouse(), which has the event handled before it returns.
 */
#include "widgets/KitTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {
void sendMouse(QWidget &widget, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    QMouseEvent event(
        type, position, widget.mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}
} // namespace

namespace KitTest {
QImage render(QWidget &widget, const QColor &background)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    // Without DrawWindowBackground the widget does not paint its own backdrop over the fill.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor over(const QColor &background, const QColor &colour, qreal opacity)
{
    // Rounds to the nearest value: white at 0.5 over black is 127.5 and becomes 128.
    const auto channel = [opacity](int back, int front) {
        return static_cast<int>(std::lround(front * opacity + back * (1.0 - opacity)));
    };
    return QColor(channel(background.red(), colour.red()),
        channel(background.green(), colour.green()), channel(background.blue(), colour.blue()));
}

int distance(const QColor &a, const QColor &b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
        std::abs(a.blue() - b.blue()) });
}

int countNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    int count = 0;
    // Keeps pixelColor() inside the image; an area wholly outside it counts 0.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (distance(image.pixelColor(x, y), colour) <= tolerance)
                ++count;
        }
    }
    return count;
}

void press(QWidget &widget, QPointF position)
{
    sendMouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton);
}

void move(QWidget &widget, QPointF position)
{
    sendMouse(widget, QEvent::MouseMove, position, Qt::LeftButton);
}

void release(QWidget &widget, QPointF position)
{
    // `buttons` is what is held after the event, hence none here.
    sendMouse(widget, QEvent::MouseButtonRelease, position, Qt::NoButton);
}
} // namespace KitTest
