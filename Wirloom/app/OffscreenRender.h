#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>

class QWidget;

// Draws a widget into a PNG without a screen, one pixel per logical pixel whatever the screens'
// ratio. Runs no event loop: only the widget's own posted events are delivered, so that a draw
// never lets another request, timer or input in while it holds the main thread.
namespace OffscreenRender {
// Shows the widget off screen at `size` over `background`, lays it out, draws it into an image
// and hides it. None when a side is not larger than 1.
std::optional<QImage> draw(QWidget &widget, QSize size, const QColor &background);
// The image as PNG, none when encoding fails. Touches no widget: any thread may encode.
std::optional<QByteArray> encodePNG(const QImage &image);
// Both in one go.
std::optional<QByteArray> png(QWidget &widget, QSize size, const QColor &background);
// What the widget asks for once polished and laid out, within its minimum and maximum sizes, at
// least 1 × 1.
QSize fittingSize(QWidget &widget);
} // namespace OffscreenRender
