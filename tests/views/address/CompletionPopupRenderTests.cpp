#include "../../app/controller/ControllerTestSupport.h"
#include "shell/address/CompletionRows.h"
#include "views/address/OSCCompletionView.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {
// Twelve rows of every kind the popup tells apart, the last one a typed new address.
CompletionRows twelveRows()
{
    const auto pair
        = [](const char *server, const char *path, const char *type, std::optional<double> min,
              std::optional<double> max, const char *description = "") {
              return OSCQueryParser::SearchPair { server,
                  { path, type, min, max, description, std::nullopt } };
          };
    CompletionRows rows;
    rows.matches = {
        pair("Kinevo", "/kinevo/brush/size", "f", 0.0, 100.0),
        pair("Kinevo", "/kinevo/brush/opacity", "f", 0.0, 1.0),
        pair("Kinevo", "/kinevo/layer/index", "i", 0.0, 8.0),
        pair("Kinevo", "/kinevo/cursor/xy", "ff", std::nullopt, std::nullopt, "Cursor"),
        pair("Millumin", "/layer:cam iPhone/position", "fff", -1.0, 1.0),
        pair("Millumin", "/layer:cam iPhone/visible", "T", std::nullopt, std::nullopt),
        pair("Millumin", "/millumin/action/launchColumn", "", std::nullopt, std::nullopt),
        pair("PAD", "/gamepad/leftStick/x", "f", -1.0, 1.0, "Left stick X"),
        pair("LEAP", "/leap/hand/pinch", "f", 0.0, 1.0, "Pinch"),
        pair("FFT", "/audio/level/rms", "f", 0.0, 1.0, "Level"),
        pair("Lights", "/dmx/universe/1/channel/12/dimmer", "i", 0.0, 255.0),
    };
    rows.custom = CompletionRows::customRow(QStringLiteral("/kinevo/brush/new"));
    // Counts from zero over the matches and then the custom row: 2 is the integer
    // "/kinevo/layer/index", and the custom row after the eleven matches is 11.
    rows.selectedIndex = 2;
    return rows;
}

// Takes the position on screen, not the index in the list, so a scrolled list needs its scroll
// offset taken off first. Row 2 starts at 3 + 48 = 51, and its middle is at 63.
constexpr int rowTop(int drawnRow)
{
    return 3 + drawnRow * 24;
}
} // namespace

struct CompletionPopupRender : EnglishInterface, testing::Test { };

TEST_F(CompletionPopupRender, TwelveRowsWithSelectionKindDotsAndFooter)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "install fonts-dejavu-core: without it every glyph is an empty box";
    ApplicationLook::apply(*qApp);
    OSCCompletionView view;
    // Nine rows fit: 3 + 9 * 24 = 219, and 3 more pixels lead to the footer line at 222.
    view.resize(460, 242);
    view.setRows(twelveRows());
    const QImage image = KitTest::render(view, Theme::background());
    const QString path = QStringLiteral(WIRLOOM_BINARY_DIR "/address-completion-popup.png");
    // Saved before the probes, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    // Built up in the order of the layers: the panel colour over the background, then the
    // selection's tint over that result.
    const QColor body = KitTest::over(Theme::background(), Theme::panel(), 0.98);
    const QColor tint = KitTest::over(body, Theme::osc(), 0.22);
    // Left of the dot and right of the bar, the selected row shows only its tint.
    EXPECT_LE(KitTest::distance(image.pixelColor(9, rowTop(2) + 12), tint), 3);
    EXPECT_LE(KitTest::distance(image.pixelColor(9, rowTop(1) + 12), body), 3);
    EXPECT_LE(KitTest::distance(image.pixelColor(5, rowTop(2) + 12), Theme::accent()), 12)
        << "the accent bar";
    // The row above must be clearly different, which shows that the bar belongs to the selection
    // and isn't drawn beside each row.
    EXPECT_GT(KitTest::distance(image.pixelColor(5, rowTop(1) + 12), Theme::accent()), 60);

    struct Dot {
        int drawnRow;
        QColor colour;
    };
    // Row 1 is left out because it is a single float like row 0. Row 6 has an empty type string,
    // and row 2 shows its dot on top of the selection's tint.
    const Dot dots[] = {
        { 0, Theme::tcp() }, // float
        { 2, Theme::accent() }, // int
        { 3, Theme::alive() }, // two floats
        { 4, Theme::alive() }, // three floats
        { 5, Theme::alive() }, // boolean
        { 6, Theme::alive() }, // trigger
    };
    for (const Dot &dot : dots) {
        SCOPED_TRACE(dot.drawnRow);
        EXPECT_LE(
            KitTest::distance(image.pixelColor(14, rowTop(dot.drawnRow) + 12), dot.colour), 12);
    }

    const QColor footerLine = KitTest::over(body, Theme::text(), 0.08);
    // The line is one pixel high: y 222 has its colour, while y 221 is still plain body.
    EXPECT_LE(KitTest::distance(image.pixelColor(230, 242 - 20), footerLine), 3);
    EXPECT_LE(KitTest::distance(image.pixelColor(230, 242 - 21), body), 3);
    // Text everywhere it should be: leaf and badge on the first row, hints and link below.
    EXPECT_GT(KitTest::countNear(image, QRect(20, rowTop(0), 200, 24), Theme::text(), 40), 10);
    EXPECT_GT(KitTest::countNear(image, QRect(380, rowTop(0), 75, 24), Theme::osc(), 40), 8);
    EXPECT_GT(KitTest::countNear(image, QRect(340, 224, 115, 16), Theme::accent(), 40), 10);
    EXPECT_GT(KitTest::countNear(image, QRect(5, 224, 200, 16), Theme::textDim(), 40), 10);
}

TEST_F(CompletionPopupRender, ScrolledToTheCustomRowItsDotAndBadgeTakeTheAccent)
{
    OSCCompletionView view;
    view.resize(460, 242);
    CompletionRows rows = twelveRows();
    rows.selectedIndex = 11;
    view.setRows(rows);
    // With nine rows in view, showing index 11 at the bottom puts index 11 - 9 + 1 = 3 at the top.
    ASSERT_EQ(view.scrollTop(), 3);
    const QImage image = KitTest::render(view, Theme::background());
    // Index 11 less the scroll offset of 3 is drawn row 8, which starts at 3 + 192 = 195.
    const int custom = rowTop(8);
    EXPECT_LE(KitTest::distance(image.pixelColor(14, custom + 12), Theme::accent()), 12);
    EXPECT_GT(KitTest::countNear(image, QRect(380, custom, 75, 24), Theme::accent(), 40), 8);
}
