/*
 * Works out the palette's top-left corner, so half its width comes off the centre: a reference
 * centred at x 800 puts a palette 600 wide at x 500.
 */
#include "PalettePlacement.h"

namespace PalettePlacement {
QPointF origin(
    const std::optional<QRectF> &reference, const QSizeF &paletteSize, const QRectF &screenArea)
{
    if (!reference) {
        return screenArea.center() - QPointF(paletteSize.width() / 2.0, paletteSize.height() / 2.0);
    }
    return { reference->center().x() - paletteSize.width() / 2.0,
        reference->top() + gapBelowReferenceTop };
}
} // namespace PalettePlacement
