#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Where a newly opened palette goes: centred on the reference window (the main window, else the
// first visible one) with its top 90 points below that window's top; centred in the screen's
// usable area without a reference. Screen coordinates, y growing downwards.
namespace PalettePlacement {
constexpr qreal gapBelowReferenceTop = 90.0;

QPointF origin(
    const std::optional<QRectF> &reference, const QSizeF &paletteSize, const QRectF &screenArea);
} // namespace PalettePlacement
