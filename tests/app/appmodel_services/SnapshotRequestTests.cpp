// Snapshot requests on the running HTTP API: however many arrive at once, the renderer draws one
// at a time, each request waiting its turn.
#include "../appmodel/AppModelTestSupport.h"
#include "EventLoopWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <chrono>
#include <thread>

namespace {
struct SnapshotRequests : PrivateSettings, EnglishInterface, testing::Test {
    // The renderer is static and so outlives the test, while the lambda set below refers to the
    // test's local counters. Clearing it keeps a later test from calling into variables that are
    // gone.
    ~SnapshotRequests() override { AppModel::setSnapshotRenderer({}); }
};
} // namespace

TEST_F(SnapshotRequests, TenAtOnceAreDrawnOneAfterAnother)
{
    int drawing = 0;
    int mostAtOnce = 0;
    int drawn = 0;
    AppModel::setSnapshotRenderer([&](AppModel &, const SnapshotRequest &request) {
        // Counts itself in before comparing: a drawing on its own gives 1, and one that starts
        // during another would give 2.
        mostAtOnce = std::max(mostAtOnce, ++drawing);
        // Long enough for the other requests to arrive meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --drawing;
        ++drawn;
        // The view name comes back in place of a picture, so each reply can be matched to its
        // request.
        return std::optional<QByteArray>(request.view.toUtf8());
    });
    AppModel model(servicesOnPrivatePorts(), false);
    ASSERT_TRUE(model.controller().hasHTTPServer());
    QNetworkAccessManager network;
    QList<QNetworkReply *> replies;
    for (int request = 0; request < 10; ++request) {
        QNetworkRequest get(QUrl(QStringLiteral("http://127.0.0.1:%1/v1/snapshot.png?view=v%2")
                                     .arg(model.controller().httpPort())
                                     .arg(request)));
        // get() returns without waiting for the answer, so all ten requests are under way before
        // the first is waited for.
        replies.append(network.get(get));
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::all_of(replies.cbegin(), replies.cend(),
                [](QNetworkReply *reply) { return reply->isFinished(); });
        },
        20000));
    for (int request = 0; request < 10; ++request) {
        QNetworkReply *reply = replies.at(request);
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "image/png");
        // Request 3 must get "v3" back: waiting in turn must not mix up the answers.
        EXPECT_EQ(reply->readAll(), QStringLiteral("v%1").arg(request).toUtf8());
        reply->deleteLater();
    }
    EXPECT_EQ(drawn, 10);
    EXPECT_EQ(mostAtOnce, 1);
    // Stopped while the model and the counters used by the renderer still exist.
    model.controller().stopAllServices();
}
