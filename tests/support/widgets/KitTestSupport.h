#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

// Helpers for the kit's widget tests: rendering over the window background, reading pixels, and
// pointer events at fractional positions.
namespace KitTest {
// The widget's own drawing over `background`, at its current size, one pixel per point.
QImage render(QWidget &widget, const QColor &background);

// `colour` at `opacity` over an opaque `background`, as the painter composes it.
QColor over(const QColor &background, const QColor &colour, qreal opacity);

// The largest difference of the red, green and blue channels.
int distance(const QColor &a, const QColor &b);

// Pixels of `area` within `tolerance` of `colour`.
int countNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance);

// Sends a left-button press, move or release at a fractional position within `widget`.
void press(QWidget &widget, QPointF position);
void move(QWidget &widget, QPointF position);
void release(QWidget &widget, QPointF position);
} // namespace KitTest
