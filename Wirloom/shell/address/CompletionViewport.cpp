/*
 * Holds no state: the caller keeps the scroll position, passes it in and stores what comes back.
 */
#include "CompletionViewport.h"

#include <QtMath>
#include <algorithm>

namespace CompletionViewport {
namespace {
int maxScrollTop(int rowCount)
{
    return std::max(0, rowCount - maxVisibleRows);
}
} // namespace

int scrollTopFor(int selectedIndex, int scrollTop, int rowCount)
{
    // Selecting row 12 from scroll position 0 gives 12 - 8 = 4, so rows 4 to 12 show.
    if (selectedIndex < scrollTop)
        scrollTop = selectedIndex;
    else if (selectedIndex >= scrollTop + maxVisibleRows)
        scrollTop = selectedIndex - (maxVisibleRows - 1);
    // Also corrects an old position after the list has shrunk: 6 becomes 1 when ten rows remain.
    return std::clamp(scrollTop, 0, maxScrollTop(rowCount));
}

int drawnRowCount(int scrollTop, int rowCount)
{
    return std::clamp(rowCount - scrollTop, 0, maxVisibleRows);
}

int scrolledByWheel(int scrollTop, int rowCount, int delta)
{
    if (rowCount <= maxVisibleRows || delta == 0)
        return scrollTop;
    return std::clamp(scrollTop + (delta > 0 ? -1 : 1), 0, maxScrollTop(rowCount));
}

Hit hit(QPointF position, qreal height, int scrollTop, int rowCount)
{
    if (position.y() >= height - footerHeight)
        return { Hit::Kind::footer, -1 };
    // Rounding down matters in the top margin: y = 1 gives row -1 and no hit, where truncation
    // would give row 0.
    const int row = qFloor((position.y() - margin) / rowHeight);
    const int index = scrollTop + row;
    if (row < 0 || row >= maxVisibleRows || index >= rowCount)
        return {};
    return { Hit::Kind::row, index };
}
} // namespace CompletionViewport
