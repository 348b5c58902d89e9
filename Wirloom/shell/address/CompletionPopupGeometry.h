#pragma once

#include <QRect>

// Where an address field's completion popup goes, in global coordinates with y growing downwards:
// 6 pixels under the field, or above it when it would come within 8 pixels of the screen's
// bottom; shifted left to stay 8 pixels inside both the screen and the field's window, but never
// past their left limits (a narrow window lets it overhang on the right). Its width follows the
// screen, never the field.
namespace CompletionPopupGeometry {
int height(int rowCount);
int width(int availableWidth);
// `available` is the part of the field's screen windows may use; `windowFrame` the frame of the
// field's window.
QRect frame(const QRect &field, const QRect &available, const QRect &windowFrame, int rowCount);
} // namespace CompletionPopupGeometry
