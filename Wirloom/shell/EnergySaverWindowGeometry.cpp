#include "EnergySaverWindowGeometry.h"

#include <algorithm>

namespace {
// A frame of the given size whose top edge stays where it is, unless that would bring its bottom
// closer than the margin to the bottom of the usable area.
QRectF underTopEdge(const QRectF &current, const QRectF &available, double width, double height)
{
    const double lowestTop = available.bottom() - EnergySaverWindowGeometry::bottomMargin - height;
    return QRectF(current.x(), std::min(current.top(), lowestTop), width, height);
}
} // namespace

EnergySaverWindowGeometry EnergySaverWindowGeometry::compute(bool energySaverOn,
    const QRectF &current, const QRectF &available, const std::optional<QRectF> &savedEditorFrame)
{
    EnergySaverWindowGeometry geometry;
    geometry.savedEditorFrame = savedEditorFrame;
    if (energySaverOn) {
        // A window already as narrow as the bar is not an editor frame worth remembering.
        if (!savedEditorFrame || current.width() > 740)
            geometry.savedEditorFrame = current;
        geometry.frame = underTopEdge(current, available, barWidth, barHeight);
        geometry.minimumSize = QSizeF(620, 184);
        return geometry;
    }
    geometry.minimumSize = QSizeF(1020, 580);
    if (savedEditorFrame && savedEditorFrame->width() >= 900)
        geometry.frame = *savedEditorFrame;
    else
        geometry.frame = underTopEdge(current, available, editorWidth, editorHeight);
    return geometry;
}
