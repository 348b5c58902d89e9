// The palette window's rules without a window: where it opens, and how the view model's palette
// flag follows each way of closing it, so that the next toggle opens it again.
#include "PaletteTestSupport.h"
#include "shell/PalettePlacement.h"

#include <gtest/gtest.h>

TEST(PalettePlacement, CentredOnTheReferenceWindowBelowItsTop)
{
    const QSizeF palette(720, 520);
    const QRectF screen(0, 0, 1920, 1080);
    // Centred across the reference window and 90 below its top: x = 100 + (1380 - 720) / 2 = 430,
    // y = 100 + 90 = 190.
    EXPECT_EQ(
        PalettePlacement::origin(QRectF(100, 100, 1380, 820), palette, screen), QPointF(430, 190));
    // A reference narrower than the palette gives a negative offset: -400 + (400 - 720) / 2 =
    // -560. The result is not pulled back onto the given screen.
    EXPECT_EQ(
        PalettePlacement::origin(QRectF(-400, 600, 400, 300), palette, screen), QPointF(-560, 690));
    // Without a reference window the palette is centred both ways on the screen: (1920 - 720) / 2
    // = 600 and (1080 - 520) / 2 = 280. The next case adds the screen's own left edge, 1920 + 280
    // = 2200.
    EXPECT_EQ(PalettePlacement::origin(std::nullopt, palette, screen), QPointF(600, 280));
    EXPECT_EQ(PalettePlacement::origin(std::nullopt, palette, QRectF(1920, 0, 1280, 1024)),
        QPointF(2200, 252));
}

// A window run: the palette goes through the platform services.
struct PaletteToggles : PaletteFixture {
    PaletteToggles()
    {
        // This replaces the model that the base constructor prepared, so the rig and the empty
        // selection have to be set up again.
        model = makeModel(true);
        model->loadSimulatedRig();
        model->setSelectedRouteIDs({});
    }

    // The palette as the window builds it: its close is the view model's.
    std::unique_ptr<PaletteModel> openLikeTheWindow()
    {
        return std::make_unique<PaletteModel>(
            *model, QString(), QSet<QString>(), [this] { model->closePaletteFromInside(); });
    }
};

TEST_F(PaletteToggles, EscapeThenToggleOpensAgain)
{
    model->toggleOSCQueryPalette();
    ASSERT_EQ(services->paletteShown.size(), 1);
    ASSERT_TRUE(controller().isLearning());
    const auto palette = openLikeTheWindow();

    // Escape runs the close callback, which ends learn mode, clears the flag and asks the platform
    // once to close the window.
    palette->handleKey({ Qt::Key_Escape, {}, false });
    EXPECT_FALSE(controller().isLearning());
    EXPECT_FALSE(model->showOSCQueryPalette());
    EXPECT_EQ(services->paletteClosed, 1);

    model->toggleOSCQueryPalette();
    EXPECT_EQ(services->paletteShown.size(), 2) << "one toggle, not two, opens it again";
    EXPECT_TRUE(controller().isLearning());
}

TEST_F(PaletteToggles, ABindThatClosesAlsoClearsTheFlag)
{
    // Learn mode opens the palette by itself, which is the first of the two showings counted at
    // the end.
    model->toggleLearn();
    ASSERT_TRUE(model->showOSCQueryPalette());
    const auto palette = openLikeTheWindow();
    palette->setQuery(QStringLiteral("opacity"));
    palette->handleKey({ Qt::Key_Return, Qt::ShiftModifier, false });
    EXPECT_TRUE(model->showOSCQueryPalette()) << "Shift keeps it open";

    palette->handleKey({ Qt::Key_Return, {}, false });
    EXPECT_FALSE(model->showOSCQueryPalette());
    EXPECT_FALSE(controller().isLearning());
    model->toggleOSCQueryPalette();
    EXPECT_EQ(services->paletteShown.size(), 2);
}

TEST_F(PaletteToggles, TitleBarCloseKeepsLearnModeAndTheNextToggleOpens)
{
    model->toggleOSCQueryPalette();
    // The learned source serves as a marker: if it is still there after the reopening, the learn
    // session was never restarted.
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 5, 70));
    ASSERT_TRUE(controller().lastLearnedSource());

    // Reports a close that has already happened, so unlike Escape it must not ask the platform for
    // another one.
    model->paletteWindowClosed();
    EXPECT_TRUE(controller().isLearning());
    EXPECT_FALSE(model->showOSCQueryPalette());
    EXPECT_EQ(services->paletteClosed, 0) << "the window is already closed";

    model->toggleOSCQueryPalette();
    EXPECT_EQ(services->paletteShown.size(), 2);
    EXPECT_TRUE(controller().isLearning());
    EXPECT_TRUE(controller().lastLearnedSource()) << "learn mode never went off: same session";
}
