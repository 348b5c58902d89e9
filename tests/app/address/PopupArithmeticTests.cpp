/*
 * Plain arithmetic behind the completion popup, tested without a window: CompletionViewport maps
 * scrolling, wheel steps and clicks to rows, and CompletionPopupGeometry gives the popup its size
 * and place. Both rest on the same measures, rows 24 high, at most nine of them visible and 26 for
 * the rest of the height, so a change to one of these numbers moves expected values in several
 * tests.
 */
#include "shell/address/CompletionPopupGeometry.h"
#include "shell/address/CompletionViewport.h"

#include <gtest/gtest.h>

// Readable failure messages; found beside QRect, in the global namespace.
inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {
using Hit = CompletionViewport::Hit;
} // namespace

// The arguments are the selected row, the current top row and the row count. The list moves as
// little as possible: row 11 needs top 11 - 8 = 3, row 8 is still visible from top 0, and row 5
// lies within 3 to 11, so the top stays.
TEST(CompletionViewport, SelectionScrollsJustIntoTheNineVisibleRows)
{
    using CompletionViewport::scrollTopFor;
    int scrollTop = scrollTopFor(11, 0, 12);
    EXPECT_EQ(scrollTop, 3);
    scrollTop = scrollTopFor(0, scrollTop, 12);
    EXPECT_EQ(scrollTop, 0);
    EXPECT_EQ(scrollTopFor(8, 0, 12), 0);
    EXPECT_EQ(scrollTopFor(9, 0, 12), 1);
    EXPECT_EQ(scrollTopFor(5, 3, 12), 3);
    EXPECT_EQ(scrollTopFor(2, 3, 5), 0) << "a list that fits never scrolls";
}

// Rows start 3 below the top edge. In the first case y is 87, so (87 - 3) / 24 gives drawn row 3,
// and the scroll offset 3 makes it row 6. Nine rows end at 219, which leaves 220 in the gap before
// the footer.
TEST(CompletionViewport, Clicks)
{
    struct Case {
        const char *name;
        QPointF position;
        int scrollTop;
        int rowCount;
        Hit expected;
    };
    // Twelve rows show nine: the popup is 9 × 24 + 26 = 242 high, its footer from 222.
    const Case cases[] = {
        { "fourth drawn row, scrolled by 3", { 200, 3 + 3 * 24 + 12 }, 3, 12,
            { Hit::Kind::row, 6 } },
        { "first row's top", { 5, 3 }, 0, 12, { Hit::Kind::row, 0 } },
        { "footer, left end", { 2, 222 }, 0, 12, { Hit::Kind::footer, -1 } },
        { "footer, right end", { 458, 241 }, 3, 12, { Hit::Kind::footer, -1 } },
        { "above the rows", { 100, 1 }, 0, 12, {} },
        { "gap above the footer", { 100, 220 }, 0, 12, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompletionViewport::hit(c.position, 242, c.scrollTop, c.rowCount), c.expected);
    }
    // Two rows in a popup 74 high: under them, above the footer, is no row.
    EXPECT_EQ(CompletionViewport::hit({ 100, 52 }, 74, 0, 2), Hit());
}

// The arguments are the top row, the row count and the wheel delta. Only the sign of the delta
// counts, and the top stays between 0 and the row count minus nine, so twelve rows stop at 3.
TEST(CompletionViewport, WheelScrollsLongListsOneRowAtATimeWithinBounds)
{
    using CompletionViewport::scrolledByWheel;
    EXPECT_EQ(scrolledByWheel(0, 9, -120), 0) << "nine rows fit";
    EXPECT_EQ(scrolledByWheel(0, 12, -120), 1);
    EXPECT_EQ(scrolledByWheel(0, 12, 120), 0);
    EXPECT_EQ(scrolledByWheel(3, 12, -120), 3);
    EXPECT_EQ(scrolledByWheel(3, 12, 15), 2) << "a touchpad's small step counts";
    EXPECT_EQ(scrolledByWheel(2, 12, 0), 2);
}

// An empty list keeps the height of one row, 24 + 26 = 50, and twelve rows are cut to nine. The
// width is the screen width less 16, held within 260 to 460: 475 gives 459.
TEST(CompletionPopupGeometry, SizeFollowsRowsAndScreenNotTheField)
{
    EXPECT_EQ(CompletionPopupGeometry::height(0), 50);
    EXPECT_EQ(CompletionPopupGeometry::height(3), 98);
    EXPECT_EQ(CompletionPopupGeometry::height(12), 242);
    EXPECT_EQ(CompletionPopupGeometry::width(200), 260);
    EXPECT_EQ(CompletionPopupGeometry::width(475), 459);
    EXPECT_EQ(CompletionPopupGeometry::width(476), 460);
    EXPECT_EQ(CompletionPopupGeometry::width(2560), 460);
}

// The popup keeps 6 from the field and 8 from the edges. Below the field, 722 + 22 + 6 = 750 and
// 750 + 242 = 992 just fits a screen 1000 high; one pixel lower it goes above, to 723 - 6 - 242 =
// 475. Near the right edge x is 1600 - 8 - 460 = 1132. In the narrow window the left limit 100 + 8
// wins over the right one.
TEST(CompletionPopupGeometry, Placement)
{
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        const char *name;
        QRect field;
        QRect window;
        QRect expected;
    };
    const Case cases[] = {
        { "under the field, 6 to its left", { 200, 300, 300, 22 }, { 100, 100, 1000, 700 },
            { 194, 328, 460, 242 } },
        { "still under when it ends 8 above the bottom", { 200, 722, 300, 22 },
            { 100, 100, 1000, 800 }, { 194, 750, 460, 242 } },
        { "above near the bottom", { 200, 723, 300, 22 }, { 100, 100, 1000, 800 },
            { 194, 475, 460, 242 } },
        { "shifted left near the right edge", { 1400, 300, 150, 22 }, { 1000, 100, 600, 700 },
            { 1132, 328, 460, 242 } },
        { "a narrow window: left limit, overhanging", { 150, 300, 200, 22 }, { 100, 100, 300, 400 },
            { 108, 328, 460, 242 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompletionPopupGeometry::frame(c.field, screen, c.window, 12), c.expected);
    }
    // The minimum width wins over the screen: 200 - 16 would be 184. The large rectangle serves as
    // the window here.
    EXPECT_EQ(
        CompletionPopupGeometry::frame({ 10, 10, 100, 20 }, { 0, 0, 200, 600 }, screen, 1).width(),
        260)
        << "a screen 200 wide";
}
