// What the view model asks of the installed renderer: the API's pictures of prepared states are
// drawn on a scratch model, everything else on the model as it is; without a renderer, or when
// drawing fails, there is no picture.
#include "AppModelTestSupport.h"
#include "shell/SnapshotPreparation.h"

namespace {
struct SnapshotRendering : AppModelFixture {
    ~SnapshotRendering() override { AppModel::setSnapshotRenderer({}); }

    // What the renderer saw of the model it drew.
    struct Drawn {
        AppModel *model = nullptr;
        QString view;
        bool rig = false;
        bool energySaver = false;
        qsizetype routes = 0;
    };
    QList<Drawn> drawn;

    void installRecorder()
    {
        AppModel::setSnapshotRenderer([this](AppModel &target, const SnapshotRequest &request) {
            SnapshotPreparation::prepareForView(target, request.view);
            const ConnectionController &c = target.controller();
            drawn.append({ &target, request.view, c.isSimulatedRigActive(), c.isEnergySaverMode(),
                c.document().routes.size() });
            return std::optional<QByteArray>("png");
        });
    }
    // GET /v1/snapshot.png through the controller, as the HTTP server hands it over.
    int askAPI(const QString &view)
    {
        HTTPRequest request;
        request.method = "GET";
        request.path = "/v1/snapshot.png";
        request.query.insert("view", view);
        return controller().handleHTTPRequest(request).status;
    }
};
} // namespace

TEST_F(SnapshotRendering, PreparedStatesAreDrawnOnAScratchModel)
{
    installRecorder();
    const ConnectionDocument before = controller().document();
    for (const char *view : { "inputs", "audio", "leap", "beat", "eco" }) {
        SCOPED_TRACE(view);
        drawn.clear();
        ASSERT_EQ(askAPI(view), 200);
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_NE(drawn.first().model, model.get());
        EXPECT_TRUE(drawn.first().rig);
        EXPECT_EQ(drawn.first().energySaver, QByteArray(view) == "eco");
    }
    EXPECT_FALSE(controller().isSimulatedRigActive());
    EXPECT_FALSE(controller().isEnergySaverMode());
    EXPECT_EQ(controller().document(), before);
    EXPECT_EQ(controller().setlist().size(), 1);
}

TEST_F(SnapshotRendering, OtherViewsShowTheModelAsItIs)
{
    installRecorder();
    for (const char *view : { "routes", "Routes", "palette", "dovetone", "about", "" }) {
        SCOPED_TRACE(view);
        drawn.clear();
        ASSERT_TRUE(model->renderSnapshotForAPI(view));
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_EQ(drawn.first().model, model.get());
        EXPECT_EQ(drawn.first().view, view);
        EXPECT_FALSE(drawn.first().rig);
    }
}

TEST_F(SnapshotRendering, NoPictureWithoutARendererOrWhenDrawingFails)
{
    EXPECT_EQ(askAPI("routes"), 500);
    EXPECT_FALSE(model->renderSnapshot(SnapshotRequest {}));
    AppModel::setSnapshotRenderer(
        [](AppModel &, const SnapshotRequest &) { return std::optional<QByteArray>(); });
    EXPECT_EQ(askAPI("routes"), 500);
    EXPECT_EQ(askAPI("eco"), 500);
}
