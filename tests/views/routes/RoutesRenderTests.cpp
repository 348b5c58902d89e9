// The routes table and the welcome view drawn offscreen at the window's centre size, in both
// languages, written as PNGs beside the build and checked by pixel probes against the theme.
#include "RoutesViewTestSupport.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "views/routes/ColumnGrid.h"
#include "views/routes/DestinationSectionHeader.h"

#include <QFontDatabase>

namespace {
// Runs each test once per language. The language is set globally and would outlast the fixture, so
// the destructor puts English back for the tests that follow. It is set before the test body makes
// its views, which therefore get their texts in that language.
struct RenderFixture : RoutesViewFixture, testing::WithParamInterface<AppLanguage> {
    RenderFixture() { Localization::setCurrent(GetParam()); }
    ~RenderFixture() override { Localization::setCurrent(AppLanguage::en); }

    QImage save(QWidget &widget, const QString &name)
    {
        // Pending layout must be finished first, or the picture would show an intermediate state.
        settle();
        const QImage image = KitTest::render(widget, Theme::background());
        // The suffix keeps the two runs from overwriting each other: routes-en.png and
        // routes-fr.png.
        const QString suffix = GetParam() == AppLanguage::en ? "en" : "fr";
        EXPECT_TRUE(image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/%1-%2.png").arg(name, suffix)));
        return image;
    }
    static bool hasDejaVu()
    {
        return QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"));
    }
};
} // namespace

TEST_P(RenderFixture, RoutesTable)
{
    if (!hasDejaVu())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    loadRig();
    const QList<ConnectionRoute> all = routes();
    // Two rows are selected and the others left alone, so one picture holds both the selected lane
    // colour and the plain ones.
    model->setSelectedRouteIDs({ all.at(0).id, all.at(1).id });
    RoutesTableView &view = openTable();
    const QImage image = save(view, "routes");
    ASSERT_EQ(image.size(), QSize(1380, 820));

    // The control bar on the panel colour, the bulk bar, the first section's header tint.
    EXPECT_LE(KitTest::distance(image.pixelColor(1370, 4), Theme::panel()), 2);
    const DestinationSectionHeader *header
        = view.canvas().header(view.canvas().entries().sections.first().key);
    ASSERT_NE(header, nullptr);
    // A probe reads a single pixel, so it has to hit bare fill: 4 pixels in from the right edge
    // and 4 down from the top.
    const QPoint headerPoint = header->mapTo(&view, QPoint(header->width() - 4, 4));
    const QColor tint = KitTest::over(Theme::background(),
        DestinationSectionHeader::colourOf(view.canvas().entries().sections.first().title), 0.09);
    EXPECT_LE(KitTest::distance(image.pixelColor(headerPoint), tint), 3);

    // Selected lanes, then plain and alternate lanes.
    const RouteTableRow &selected = rowOf(all.at(0).id);
    // Just right of the checkbox column and 2 pixels below the row's top edge, to meet the lane
    // and not a control.
    const QPoint selectedPoint = selected.mapTo(&view, QPoint(ColumnGrid::checkbox + 8, 2));
    EXPECT_LE(KitTest::distance(image.pixelColor(selectedPoint), Theme::laneSelected()), 2);
    int lanes = 0, alternates = 0;
    for (const auto &entry : view.canvas().entries().entries) {
        RouteTableRow *row = view.canvas().row(entry.routeID);
        if (entry.isHeader() || !row || row->isSelected() || !row->isVisible())
            continue;
        const QPoint point = row->mapTo(&view, QPoint(row->width() - 40, 2));
        // Entries run from top to bottom, so the first row at or below the image's height of 820
        // ends the search; a pixel outside the image has no valid colour.
        if (point.y() >= image.height())
            break;
        const QColor expected = entry.isAlternate ? Theme::laneAlt() : Theme::lane();
        EXPECT_LE(KitTest::distance(image.pixelColor(point), expected), 2);
        (entry.isAlternate ? alternates : lanes)++;
    }
    // Without these two checks the test would pass even if the loop had skipped every row.
    EXPECT_GT(lanes, 0);
    EXPECT_GT(alternates, 0);
}

TEST_P(RenderFixture, Welcome)
{
    if (!hasDejaVu())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    auto *welcome = new WelcomeView(*model);
    // The fixture's pointer takes ownership, while the local one keeps the concrete type for its
    // buttons.
    view.reset(welcome);
    welcome->resize(1380, 820);
    welcome->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome));
    const QImage image = save(*welcome, "welcome");
    ASSERT_EQ(image.size(), QSize(1380, 820));
    EXPECT_LE(KitTest::distance(image.pixelColor(4, 4), Theme::background()), 1);
    // The prominent button is filled with the accent.
    const QRect open(
        welcome->openButton().mapTo(welcome, QPoint(0, 0)), welcome->openButton().size());
    // A third of the area is enough, since the title's glyphs cover part of the fill.
    EXPECT_GT(
        KitTest::countNear(image, open, Theme::accent(), 6), open.width() * open.height() / 3);
    const QRect rig(welcome->rigButton().mapTo(welcome, QPoint(0, 0)), welcome->rigButton().size());
    // The second button must not contain a single accent pixel, so that only one of the two stands
    // out.
    EXPECT_EQ(KitTest::countNear(image, rig, Theme::accent(), 6), 0);
}

// The lambda names the runs, as in Languages/RenderFixture.Welcome/French; GoogleTest requires
// these names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Languages, RenderFixture,
    testing::Values(AppLanguage::en, AppLanguage::fr),
    [](const auto &info) { return info.param == AppLanguage::en ? "English" : "French"; });
