#pragma once

#include <QPointF>

// The completion popup's measures and the arithmetic of its visible window of rows: which rows
// show, where a click lands, what the wheel does. Positions are in the popup's own coordinates,
// y growing downwards.
namespace CompletionViewport {
constexpr int rowHeight = 24;
constexpr int footerHeight = 20;
// Above the first row, and again between the last row and the footer.
constexpr int margin = 3;
constexpr int maxVisibleRows = 9;
constexpr int defaultWidth = 460;

// The first visible row after the selection moved: scrolled just enough to show it.
int scrollTopFor(int selectedIndex, int scrollTop, int rowCount);
// How many rows are drawn from `scrollTop`.
int drawnRowCount(int scrollTop, int rowCount);
// One row towards the start for a positive delta, towards the end for a negative one; a list
// that fits does not scroll.
int scrolledByWheel(int scrollTop, int rowCount, int delta);

struct Hit {
    enum class Kind { nothing, row, footer };
    Kind kind = Kind::nothing;
    // The row's index in the whole list, for a row.
    int index = -1;

    bool operator==(const Hit &) const = default;
};
// What a click at `position` in a popup `height` high reaches: the footer strip anywhere along its
// width, a drawn row, or nothing.
Hit hit(QPointF position, qreal height, int scrollTop, int rowCount);
} // namespace CompletionViewport
