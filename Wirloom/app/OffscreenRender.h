#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

// Draws a widget into a PNG without a screen, one pixel per logical pixel whatever the screens'
// ratio. Runs no event loop: only the widget's own posted events are delivered, so that a draw
// never lets another request, timer or input in while it holds the main thread.
namespace OffscreenRender {
// An image of `size` filled with `background`, as pictures are drawn into.
QImage canvas(QSize size, const QColor &background);
// Shows the widget off screen at `size` over `background`, lays it out, draws it into an image
// and hides it. None when a side is not larger than 1.
std::optional<QImage> draw(QWidget &widget, QSize size, const QColor &background);
// The image as PNG, none when encoding fails. Touches no widget: any thread may encode.
std::optional<QByteArray> encodePNG(const QImage &image);
// Shows the widget off screen at `size` and lays it out, to be drawn and kept shown.
void showOffscreen(QWidget &widget, QSize size);
// Both in one go.
std::optional<QByteArray> png(QWidget &widget, QSize size, const QColor &background);
// What the widget asks for once polished and laid out, within its minimum and maximum sizes, at
// least 1 × 1.
QSize fittingSize(QWidget &widget);

// Draws a widget kept shown off screen in bands of rows, a step at a time, each stopping once it
// has run about a millisecond, so that the main thread runs other work between two steps; the
// pixels are those of `draw`. What changed in between is laid out before the next band. When the
// widget goes before the last step, the drawing fails. `reused` is a canvas from an earlier
// picture that nothing else holds any more: every row is drawn over, so it is taken as it is
// when its size fits, rather than a fresh one whose first touch of each page costs the main
// thread (tens of milliseconds for a window in a virtual machine).
class BandedDrawing {
public:
    BandedDrawing(QWidget &widget, const QColor &background, QImage reused = {});
    // True while rows remain.
    bool step();
    // Filled by the last step; none until then, or when the widget went.
    std::shared_ptr<const std::optional<QImage>> image() const { return m_image; }

private:
    QPointer<QWidget> m_widget;
    QImage m_canvas;
    QColor m_background;
    int m_paintedRows = 0;
    std::shared_ptr<std::optional<QImage>> m_image = std::make_shared<std::optional<QImage>>();
};
} // namespace OffscreenRender
