// The inspector drawn offscreen in the main window at 1380×820, written as PNGs beside the build
// for people to look at ("inspector-details-en.png", "inspector-routes-fr.png", …), and checked by
// pixel probes; and the curve box alone at 300×82.
#include "InspectorTestSupport.h"
#include "controller/RouteLiveTelemetry.h"
#include "shell/QuitConfirmation.h"
#include "views/inspector/CurvePreviewBox.h"
#include "views/inspector/InspectorTabButton.h"
#include "views/inspector/OSCQueryBrowserPane.h"
#include "views/inspector/OSCQueryLearnBanner.h"
#include "views/inspector/RouteInspectorPane.h"
#include "views/kit/Theme.h"
#include "views/window/MainWindow.h"
#include "widgets/KitTestSupport.h"

#include <QListView>

namespace {

// Uses the column inside a real main window; the view inherited from the fixture stays empty
// unless a test calls openView.
struct InspectorRenderTest : InspectorFixture {
    std::unique_ptr<MainWindow> window;

    ~InspectorRenderTest() override
    {
        // Has to happen before the base destructor, since the window was built on the model that
        // the base fixture holds.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Uses ASSERT, which needs a function returning void; a failure leaves this function only, and
    // the calling test goes on.
    void openWindow()
    {
        MainWindow::Options options;
        // Quitting does nothing and the save question is answered with cancel, so closing the
        // window neither ends the test process nor waits for a person.
        options.quitApplication = [] {};
        options.askToSave = [] { return QuitChoice::cancel; };
        window = std::make_unique<MainWindow>(*model, options);
        window->resize(1380, 820);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    // Needs openWindow to have run, as the column is looked up among the window's children.
    InspectorView &inspector() { return *window->findChild<InspectorView *>(); }
    // Gives the widget's rectangle in window coordinates, which are also the pixel coordinates of
    // the image from renderWindow.
    QRect areaOf(const QWidget &widget) const
    {
        return QRect(widget.mapTo(window.get(), QPoint(0, 0)), widget.size());
    }
    QImage renderWindow(const QString &file)
    {
        settle();
        const QImage image = KitTest::render(*window, Theme::background());
        EXPECT_TRUE(image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/") + file))
            << file.toStdString();
        return image;
    }
};

TEST_F(InspectorRenderTest, DetailsAndBrowserInBothLanguages)
{
    model->setSelectedRouteIDs({ fader.id });
    // A live value has to exist for the dot to be drawn; 95 of 127 is about three quarters of the
    // way along the input range.
    controller().telemetry(*documentRoute(fader.id))->setLastInputValue(95);
    for (const AppLanguage language : { AppLanguage::en, AppLanguage::fr }) {
        const QString suffix = language == AppLanguage::en ? "en" : "fr";
        Localization::setCurrent(language);
        openWindow();
        model->setInspectorTab(InspectorTab::routeDetails);
        const QImage details = renderWindow("inspector-details-" + suffix + ".png");
        ASSERT_EQ(details.size(), QSize(1380, 820));
        const QRect column = areaOf(inspector());
        EXPECT_EQ(column.width(), 326);
        // QRect's right edge is left + width − 1, so a column flush with the 1380 px window ends
        // at 1379 and starts at 1054. The separator probed next is at x 1053.
        EXPECT_EQ(column.right(), 1379);
        EXPECT_EQ(details.pixelColor(column.left() - 1, column.center().y()), Theme::separator())
            << "the 1 px line on the column's left";
        const QRect tab = areaOf(*inspector().detailsTab());
        // The colour just below the top edge marks the selected tab: the accent for the details
        // here, the OSC colour for the browser further down.
        EXPECT_EQ(details.pixelColor(tab.center().x(), tab.top() + 2), Theme::accent());
        const QRect curve = areaOf(*inspector().details()->curve());
        // Counted over an area and with a tolerance, because antialiased strokes have few pixels
        // of the exact colour.
        EXPECT_GT(KitTest::countNear(details, curve, Theme::accent(), 40), 200) << "the curve";
        EXPECT_GT(KitTest::countNear(details, curve, Theme::alive(), 40), 20) << "the live dot";

        model->setInspectorTab(InspectorTab::oscQuery);
        const QImage routes = renderWindow("inspector-routes-" + suffix + ".png");
        const QRect browserTab = areaOf(*inspector().browserTab());
        EXPECT_EQ(routes.pixelColor(browserTab.center().x(), browserTab.top() + 2), Theme::osc());
        const QRect list = areaOf(*inspector().browser()->list());
        EXPECT_GT(KitTest::countNear(routes, list, Theme::osc(), 40), 100) << "the server tags";
        window.reset();
        settle();
    }
    Localization::setCurrent(AppLanguage::en);
}

TEST_F(InspectorRenderTest, TheWholeFormOfAModuleRoute)
{
    // The column alone, tall enough for the whole form: the audio section scrolls sideways.
    model->setSelectedRouteIDs({ audio.id });
    model->setInspectorTab(InspectorTab::routeDetails);
    InspectorView &column = openView(1500);
    KitTest::render(column, Theme::panel())
        .save(QStringLiteral(WIRLOOM_BINARY_DIR "/inspector-details-audio-en.png"));
    // The column stays open for the second picture, so settle has to let the audio form give way
    // to fader's two cards first.
    model->setSelectedRouteIDs({ fader.id });
    settle();
    KitTest::render(column, Theme::panel())
        .save(QStringLiteral(WIRLOOM_BINARY_DIR "/inspector-details-cards-en.png"));
    EXPECT_EQ(column.details()->cards().size(), 2);
}

TEST_F(InspectorFixture, TheBrowserWhileLearning)
{
    // Learning and the capture come before the column exists, so the banner has to read its state
    // when it is built and cannot rely on a change signal.
    controller().setLearning(true);
    controller().handleMIDIEvent(midiEvent(SourceKind::midiCC, 1, 9, 30));
    model->setSelectedRouteIDs({ oscRoute.id });
    InspectorView &column = openView(560);
    const QImage image = KitTest::render(column, Theme::panel());
    image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/inspector-learning-en.png"));
    const QWidget &banner = *column.browser()->banner();
    const QRect area(banner.mapTo(&column, QPoint(0, 0)), banner.size());
    // More than half of the banner must be close to the panel colour with 14 % accent over it; the
    // texts and controls may take the rest.
    EXPECT_GT(
        KitTest::countNear(image, area, KitTest::over(Theme::panel(), Theme::accent(), 0.14), 6),
        area.width() * area.height() / 2)
        << "the banner's accent wash";
}

// One curve with the pixels to probe. With the plot 280 px wide and 62 px high, x 80 lies at (80 −
// 10) / 280 = 0.25, so a line from 0 to 1 passes y 72 − 0.25 × 62 = 56.5, probed at 57. With the
// outputs swapped it passes y 25.5, probed at 26. The step changes level between x 140 and x 170.
struct CurveCase {
    ScalingCurve curve;
    double outMin;
    double outMax;
    // Points that must be on the curve, and points that must be clear of it.
    QList<QPoint> on;
    QList<QPoint> off;
};

class CurveBoxTest : public InspectorFixture, public testing::WithParamInterface<CurveCase> { };

TEST_P(CurveBoxTest, DrawsTheCurveWhereItBelongs)
{
    ConnectionDestination destination;
    destination.curve = GetParam().curve;
    destination.outMin = GetParam().outMin;
    destination.outMax = GetParam().outMax;
    // Without telemetry there is no live value to mark, so only the curve is probed.
    CurvePreviewBox box(destination, nullptr);
    box.resize(300, 82);
    const QImage image = KitTest::render(box, Theme::panel());
    for (const QPoint &point : GetParam().on) {
        // One accent pixel in the 3 × 3 square around the point is enough, which absorbs rounding
        // and antialiasing; the points that must be clear are checked as single pixels.
        EXPECT_EQ(
            KitTest::countNear(image, QRect(point - QPoint(1, 1), QSize(3, 3)), Theme::accent(), 60)
                > 0,
            true)
            << point.x() << "," << point.y();
    }
    for (const QPoint &point : GetParam().off)
        EXPECT_EQ(KitTest::countNear(image, QRect(point, QSize(1, 1)), Theme::accent(), 60), 0)
            << point.x() << "," << point.y();
}

// The plot spans x 10…290 and y 72 (bottom) to 10 (top).
INSTANTIATE_TEST_SUITE_P(Curves, CurveBoxTest,
    testing::Values(CurveCase { ScalingCurve::linear, 0, 1,
                        { { 80, 57 }, { 150, 41 }, { 220, 26 } }, { { 80, 26 }, { 220, 57 } } },
        CurveCase { ScalingCurve::linear, 1, 0, { { 80, 26 }, { 150, 41 }, { 220, 57 } },
            { { 80, 57 }, { 220, 26 } } },
        CurveCase { ScalingCurve::step, 0, 1, { { 60, 72 }, { 140, 72 }, { 170, 10 }, { 260, 10 } },
            { { 60, 10 }, { 260, 72 }, { 100, 41 } } }));

TEST_F(InspectorFixture, TheLiveDotRidesTheCurveInTheAliveColour)
{
    ConnectionDestination destination;
    destination.inMax = 127;
    // Half of 127, so the dot's centre is at x 10 + 0.5 × 280 = 150 and y 72 − 0.5 × 62 = 41.
    RouteLiveTelemetry telemetry(63.5);
    CurvePreviewBox box(destination, &telemetry);
    box.resize(300, 82);
    const QImage image = KitTest::render(box, Theme::panel());
    EXPECT_EQ(image.pixelColor(150, 41), Theme::alive());
    // The lower left corner is where an input of 0 would put the dot.
    EXPECT_EQ(KitTest::countNear(image, QRect(10, 60, 20, 20), Theme::alive(), 30), 0);
}

} // namespace
