// The palette rendered without a window as the "learn" snapshot shows it: the rig, a captured
// fader, the search "layer opacity" with two rows ticked, at 720 × 540.
#include "PaletteViewTestSupport.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {
// The preparation of the "learn" snapshot: learn mode first, so that the capture stays.
void prepareLearnSnapshot(ConnectionController &controller)
{
    controller.setLearning(true);
    controller.plantLearnedCapture(
        ConnectionSource::make(SourceKind::midiCC, QStringLiteral("nanoKONTROL2 #1"), 1, 4,
            QStringLiteral("/fader/1")),
        QStringLiteral("Korg Plateau"), 96);
}

// The widget's rectangle in the coordinates of root, which the probes use as pixel positions in
// the image rendered from root. QWidget::mapTo needs root to be an ancestor of the widget.
QRect areaOf(const QWidget *widget, const QWidget *root)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}
} // namespace

TEST_F(PaletteViewFixture, LearnSnapshotShowsTheCaptureTheTicksTheModeAndTheFooter)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "install fonts-dejavu-core: without it every glyph is an empty box";
    prepareLearnSnapshot(controller());
    // Exactly two rows are ticked, each named by its server, a bar and the OSC address; the count
    // of tinted lines further down rests on that number.
    const auto view = PaletteView::makeDetached(*model, QStringLiteral("layer opacity"),
        { QStringLiteral("Millumin|/layer:vidéo/opacity"),
            QStringLiteral("Millumin|/layer:cam iPhone/opacity") });
    ASSERT_EQ(view->size(), QSize(720, 540));
    const QImage image = KitTest::render(*view, Theme::panel());
    const QString path = QStringLiteral(WIRLOOM_BINARY_DIR "/palette-learn.png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    const QWidget *banner = view->findChild<QWidget *>(QStringLiteral("learnBanner"));
    ASSERT_TRUE(banner);
    const QRect bannerArea = areaOf(banner, view.get());
    const QColor bannerTint = KitTest::over(Theme::panel(), Theme::accent(), 0.10);
    EXPECT_GT(KitTest::countNear(image, bannerArea, bannerTint, 3), bannerArea.width() * 10)
        << "the banner's amber tint";
    // Moving the right edge by 40 minus the width leaves the leftmost 40 pixels: a banner 700 wide
    // is cut by 660.
    EXPECT_GT(KitTest::countNear(image, bannerArea.adjusted(0, 0, -bannerArea.width() + 40, 0),
                  Theme::alive(), 20),
        20)
        << "the captured dot";
    // The view is not on screen, so isVisible would be false here; isVisibleTo asks whether the
    // chip would show if the view did.
    const QWidget *chip = view->findChild<QWidget *>(QStringLiteral("learnDevice"));
    ASSERT_TRUE(chip && chip->isVisibleTo(view.get()));
    EXPECT_GT(KitTest::countNear(image, areaOf(chip, view.get()), Theme::tcp(), 12), 40)
        << "the MIDI device chip";

    const QListView *list = view->resultList();
    const QRect listArea = areaOf(list->viewport(), view.get());
    const QColor tickedFill = KitTest::over(Theme::panel(), Theme::accent(), 0.16);
    int tickedRows = 0;
    for (int y = listArea.top(); y <= listArea.bottom(); ++y) {
        // A line counts when over half its width has the tint, so text and badges may cover the
        // rest.
        if (KitTest::countNear(image, QRect(listArea.left(), y, listArea.width(), 1), tickedFill, 3)
            > listArea.width() / 2)
            ++tickedRows;
    }
    // Each ticked row may give 28 to 42 lines, so two give 56 to 84. One row alone stays at 42 or
    // less and fails the lower bound.
    EXPECT_GE(tickedRows, 2 * 28) << "two rows in the ticked fill";
    EXPECT_LE(tickedRows, 2 * 42);

    const QWidget *bindPill = view->findChild<QWidget *>(QStringLiteral("bindPill"));
    ASSERT_TRUE(bindPill);
    const QRect pillArea = areaOf(bindPill, view.get());
    EXPECT_GT(KitTest::countNear(image, pillArea, Theme::accent(), 6), pillArea.width() * 4)
        << "the active Bind pill";
    const QWidget *fanOutPill = view->findChild<QWidget *>(QStringLiteral("fanOutPill"));
    EXPECT_EQ(KitTest::countNear(image, areaOf(fanOutPill, view.get()), Theme::osc(), 6), 0);

    const QWidget *summary = view->findChild<QWidget *>(QStringLiteral("serverSummary"));
    ASSERT_TRUE(summary);
    // The hints share the line of the server summary, so the strip takes its top and height from
    // there but spans the full width.
    const QRect footer(0, areaOf(summary, view.get()).top(), 720, summary->height());
    EXPECT_GT(footer.top(), 500);
    // The tolerance is wide because smoothed glyph edges blend the text colour with the panel.
    EXPECT_GT(KitTest::countNear(image, footer, Theme::textFaint(), 40), 150) << "the key hints";
}
