#include "views/kit/ConnectionHeroGraphic.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <gtest/gtest.h>

TEST(ConnectionHeroGraphic, OutputDotsAtSize46AreOSCAccentAndAlive)
{
    for (const bool active : { false, true }) {
        ConnectionHeroGraphic hero(46);
        hero.setActive(active);
        EXPECT_EQ(hero.size(), QSize(46, 46));
        const QImage image = KitTest::render(hero, Theme::background());
        // Dot centres at x 34.96 and one third, half and two thirds of the height.
        const struct {
            QPoint pixel;
            QColor colour;
        } dots[] = {
            { { 34, 15 }, Theme::osc() },
            { { 34, 23 }, Theme::accent() },
            { { 34, 30 }, Theme::alive() },
        };
        for (const auto &dot : dots) {
            EXPECT_LE(KitTest::distance(image.pixelColor(dot.pixel), dot.colour), 2)
                << "active " << active << " at y " << dot.pixel.y();
        }
    }
}

TEST(ConnectionHeroGraphic, CurvesStartAtTheCapsAtAnySize)
{
    ConnectionHeroGraphic hero(200);
    const QImage image = KitTest::render(hero, Theme::background());
    // The middle cap (accent) sits lowest, at 0.566 of the height, on the slot at 0.28 w.
    EXPECT_LE(KitTest::distance(image.pixelColor(56, 113), Theme::accent()), 2);
    // The first and third caps are MIDI-coloured, at 0.434 and 0.4912 of the height.
    EXPECT_LE(KitTest::distance(image.pixelColor(40, 86), Theme::tcp()), 2);
    EXPECT_LE(KitTest::distance(image.pixelColor(72, 98), Theme::tcp()), 2);
    // Each curve leaves at 0.41 of the width, at its cap's height, in its colour at 0.85.
    const struct {
        int y;
        QColor colour;
    } starts[] = { { 86, Theme::osc() }, { 113, Theme::accent() }, { 98, Theme::alive() } };
    for (const auto &start : starts) {
        EXPECT_LE(KitTest::distance(image.pixelColor(82, start.y),
                      KitTest::over(Theme::background(), start.colour, 0.85)),
            2)
            << start.y;
    }
}
