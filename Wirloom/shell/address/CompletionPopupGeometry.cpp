/*
 * Computes the popup's rectangle from plain numbers, with no widget involved. The size is settled
 * first, because the left shift needs the width and the choice between below and above needs the
 * height.
 */
#include "CompletionPopupGeometry.h"

#include "CompletionViewport.h"

#include <algorithm>

namespace CompletionPopupGeometry {
namespace {
constexpr int inset = 8;
constexpr int gap = 6;
constexpr int minimumWidth = 260;

// QRect's right() and bottom() stop one pixel short of the edge; these are the edges.
int rightEdge(const QRect &rect)
{
    return rect.x() + rect.width();
}

int bottomEdge(const QRect &rect)
{
    return rect.y() + rect.height();
}
} // namespace

int height(int rowCount)
{
    using namespace CompletionViewport;
    // An empty list still gets the height of one row: 24 + 20 + 6 = 50. Twenty rows are held to
    // nine, 242 high.
    const int rows = std::clamp(rowCount, 1, maxVisibleRows);
    return rows * rowHeight + footerHeight + 2 * margin;
}

int width(int availableWidth)
{
    // 300 available pixels give 284, but 200 give the minimum of 260, wider than the space.
    return std::min(
        CompletionViewport::defaultWidth, std::max(minimumWidth, availableWidth - 2 * inset));
}

QRect frame(const QRect &field, const QRect &available, const QRect &windowFrame, int rowCount)
{
    const int w = width(available.width());
    const int h = height(rowCount);
    const int rightLimit = std::min(rightEdge(available), rightEdge(windowFrame)) - inset;
    const int leftLimit = std::max(available.x(), windowFrame.x()) + inset;
    // The outer max lets the left limit win when both cannot be met.
    const int x = std::max(leftLimit, std::min(rightLimit - w, field.x() - gap));
    int y = bottomEdge(field) + gap;
    if (y + h > bottomEdge(available) - inset)
        y = field.y() - gap - h;
    return { x, y, w, h };
}
} // namespace CompletionPopupGeometry
