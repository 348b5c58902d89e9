#pragma once

#include <QPixmap>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

// A drawing's unchanging layer (a stage's floor, a canvas's axes), painted once into a pixmap
// and reused until the widget's size, pixel ratio or the layer's own key (its texts) changes. A
// live drawing then blits it instead of redrawing dozens of antialiased lines every frame.
class LayerCache {
public:
    using Painter = std::function<void(QPainter &painter, QSize size)>;

    // The layer for `widget` at `size`, painted again only when something it depends on changed.
    const QPixmap &layer(
        const QWidget &widget, QSize size, const QString &key, const Painter &paint);

private:
    QPixmap m_pixmap;
    QSize m_size;
    qreal m_pixelRatio = 0.0;
    QString m_key;
};
