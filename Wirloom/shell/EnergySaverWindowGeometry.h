#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the editor window goes when energy-saver mode is entered or left: a compact bar of
// 680 × 196 under the window's top edge, and back to the remembered editor frame. Pure, in screen
// coordinates with y growing downwards.
struct EnergySaverWindowGeometry {
    QRectF frame;
    QSizeF minimumSize;
    // The editor frame to remember from now on.
    std::optional<QRectF> savedEditorFrame;

    static constexpr double barWidth = 680;
    static constexpr double barHeight = 196;
    static constexpr double editorWidth = 1380;
    static constexpr double editorHeight = 820;
    // A window is never moved closer than this to the bottom of the usable screen area.
    static constexpr double bottomMargin = 40;

    // `current` is the window's frame, `available` the usable area of its screen.
    static EnergySaverWindowGeometry compute(bool energySaverOn, const QRectF &current,
        const QRectF &available, const std::optional<QRectF> &savedEditorFrame);
};
