#pragma once

#include <QProxyStyle>

// Fusion with the kit's own check box: Fusion's box is filled with the palette's base colour,
// which on the dark theme is the panel itself, so an unchecked box read as a plain label. This
// one is outlined in every state, filled with the accent when checked, and shows focus and the
// disabled state in Theme colours. Scroll bars are flat: a dark track, a rounded handle and small
// arrows where Fusion puts its buttons (its geometry, so clicks and drags land as before), without
// Fusion's gradients, which cost milliseconds on every scroll of a tall view.
class KitStyle : public QProxyStyle {
    Q_OBJECT
public:
    KitStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};
