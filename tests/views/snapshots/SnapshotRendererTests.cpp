// The off-screen renderer in process: the size of every view name, the colour under what a view
// leaves unpainted, and a render that lets nothing else run while it holds the main thread.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "../../app/controller/ControllerTestSupport.h"
#include "EventLoopWait.h"
#include "app/OffscreenRender.h"
#include "app/SnapshotRenderer.h"
#include "shell/SnapshotPreparation.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/Theme.h"
#include "widgets/KitTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace {
struct SnapshotRendererTest : AppModelFixture {
    SnapshotRendererTest() { ApplicationLook::apply(*qApp); }
    ~SnapshotRendererTest() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QImage rendered(AppModel &target, const SnapshotRequest &request)
    {
        std::optional<DrawnPicture> picture = SnapshotRenderer::render(target, request);
        const std::optional<QByteArray> png = picture ? picture->encode() : std::nullopt;
        return png ? QImage::fromData(*png, "PNG") : QImage();
    }
    QSize renderedSize(AppModel &target, const SnapshotRequest &request)
    {
        return rendered(target, request).size();
    }
};

// A widget of the size it asks for that paints nothing.
class Blank : public QWidget {
public:
    explicit Blank(QSize hint)
        : m_hint(hint)
    {
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};
} // namespace

// As the command line draws them: its fresh model prepared for the view.
TEST_F(SnapshotRendererTest, EveryViewNameHasItsSize)
{
    const QSize window(1380, 820);
    const struct {
        const char *view;
        QSize size;
    } cases[] = {
        { "settings", QSize(480, 470) },
        { "preferences", QSize(480, 470) },
        { "inputs", QSize(1040, 740) },
        { "audio", QSize(1040, 740) },
        { "leap", QSize(1040, 740) },
        { "beat", QSize(1040, 740) },
        { "learn", QSize(720, 540) },
        { "palette", QSize(720, 540) },
        { "oscquery-popup", QSize(720, 540) },
        { "help", QSize(760, 520) },
        { "eco", QSize(680, 190) },
        { "routes", window },
        { "Routes", window },
        { "no such view", window },
        { "welcome", window },
        { "console", window },
        { "details", window },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.view);
        AppModel fresh(false, false);
        SnapshotRequest request;
        request.view = SnapshotPreparation::prepareForCommandLine(fresh, testCase.view);
        request.fromCommandLine = true;
        EXPECT_EQ(renderedSize(fresh, request), testCase.size);
    }
    // The sheets that fit their content: at least one pixel a side, and the about sheet at its
    // own width.
    for (const char *view : { "about", "shortcuts", "osc" }) {
        SCOPED_TRACE(view);
        const QSize size = renderedSize(*model, SnapshotRequest { view });
        EXPECT_GT(size.width(), 1);
        EXPECT_GT(size.height(), 1);
    }
    EXPECT_EQ(renderedSize(*model, SnapshotRequest { "about" }).width(), 650);
    // The HTTP API shows the palette's names as the main window, at the size it asks for.
    EXPECT_EQ(
        renderedSize(*model, SnapshotRequest { "palette", QSize(800, 500) }), QSize(800, 500));
}

TEST_F(SnapshotRendererTest, UnpaintedPixelsTakeTheBackgroundAtOnePixelPerPoint)
{
    Blank blank(QSize(40, 30));
    for (const QColor &background : { Theme::panel(), Theme::background() }) {
        const std::optional<QByteArray> png
            = OffscreenRender::png(blank, QSize(40, 30), background);
        ASSERT_TRUE(png);
        const QImage image = QImage::fromData(*png, "PNG");
        EXPECT_EQ(image.size(), QSize(40, 30));
        EXPECT_EQ(image.pixelColor(0, 0), background);
        EXPECT_EQ(image.pixelColor(39, 29), background);
    }
}

TEST_F(SnapshotRendererTest, NothingNotLargerThanOnePixelASide)
{
    for (const QSize size : { QSize(1, 1), QSize(1, 200), QSize(200, 1), QSize(0, 0) }) {
        Blank blank(size);
        EXPECT_EQ(OffscreenRender::fittingSize(blank), size.expandedTo(QSize(1, 1)));
        EXPECT_FALSE(OffscreenRender::png(blank, size, Theme::panel()));
    }
}

// A request, a timer or input waiting on the main thread waits until the render returns.
TEST_F(SnapshotRendererTest, ARenderRunsNoEventLoop)
{
    bool ranDuringRender = false;
    bool rendering = true;
    QTimer::singleShot(0, [&] { ranDuringRender = rendering; });
    QMetaObject::invokeMethod(
        qApp, [&] { ranDuringRender = ranDuringRender || rendering; }, Qt::QueuedConnection);
    for (const char *view : { "routes", "about", "eco", "inputs" })
        EXPECT_TRUE(SnapshotRenderer::render(*model, SnapshotRequest { view }));
    rendering = false;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranDuringRender);
}

// The stage as the command line draws it keeps its footer (the GPU note and the ports) at the
// bottom of its 190 points: the sideways rows above it are only as high as their chips.
TEST_F(SnapshotRendererTest, TheStageKeepsItsFooter)
{
    AppModel fresh(false, false);
    SnapshotRequest request;
    request.view = SnapshotPreparation::prepareForCommandLine(fresh, "eco");
    request.fromCommandLine = true;
    std::optional<DrawnPicture> picture = SnapshotRenderer::render(fresh, request);
    ASSERT_TRUE(picture);
    const std::optional<QByteArray> png = picture->encode();
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/snapshot-eco.png"));
    ASSERT_EQ(image.size(), QSize(680, 190));
    // The footer's line: the note's glyphs in the dim text colour, in the last 30 points.
    const int glyphPixels
        = KitTest::countNear(image, QRect(14, 160, 386, 30), Theme::textDim(), 40);
    EXPECT_GT(glyphPixels, 40);
}

// The HTTP API draws the window's content kept from one picture to the next, in bands of rows:
// after each change of the model, its picture is the one a content built afresh gives.
TEST_F(SnapshotRendererTest, TheKeptWindowDrawsWhatAFreshOneDraws)
{
    SnapshotRequest fresh;
    SnapshotRequest kept;
    kept.keepsWindow = true;
    const OSCTarget target = namedTarget(1, QStringLiteral("Lights"));
    QList<ConnectionRoute> routes;
    for (int index = 0; index < 30; ++index)
        routes.append(labelledRoute(ccSource(1, index), target,
            QStringLiteral("/dimmer/%1").arg(index), QStringLiteral("Dimmer %1").arg(index)));
    const struct {
        const char *change;
        std::function<void()> apply;
    } changes[] = {
        { "empty show", [] {} },
        { "thirty routes", [&] { show(documentWith({ target }, routes)); } },
        { "one selected", [&] { model->setSelectedRouteIDs(QSet<QUuid> { routes.at(3).id }); } },
        { "a route removed",
            [&] {
                routes.removeAt(5);
                show(documentWith({ target }, routes));
            } },
        { "French", [&] { model->setLanguage(AppLanguage::fr); } },
        { "stage", [&] { controller().setEnergySaverMode(true); } },
        { "editor again", [&] { controller().setEnergySaverMode(false); } },
    };
    for (const auto &step : changes) {
        SCOPED_TRACE(step.change);
        step.apply();
        // What the window would do between a change and the next request.
        runEventLoopFor(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QImage keptImage = rendered(*model, kept);
        const QImage freshImage = rendered(*model, fresh);
        ASSERT_EQ(keptImage.size(), SnapshotRequest::windowSize);
        EXPECT_TRUE(keptImage == freshImage);
    }
    EXPECT_TRUE(model->keptSnapshotView());
}
