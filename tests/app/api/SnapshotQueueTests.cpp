// Pictures asked of the controller the way the HTTP server hands them over: drawn one at a time
// on the main thread, each in its turn, encoded on another thread, and refused at once when too
// many already wait.
#include "../controller/ControllerTestSupport.h"
#include "EventLoopWait.h"

#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

namespace {
struct SnapshotQueueFixture : EnglishInterface, testing::Test {
    ConnectionController controller { false, false };

    // What the renderer and its encoders saw.
    QStringList drawn;
    QList<QThread *> drawingThreads;
    QMutex mutex;
    QList<QThread *> encodingThreads;
    QList<HTTPResponse> answers;
    int answered = 0;

    void installRenderer()
    {
        controller.setSnapshotRenderer([this](const QString &view) -> std::optional<DrawnPicture> {
            drawn.append(view);
            drawingThreads.append(QThread::currentThread());
            if (view == QLatin1String("undrawable"))
                return std::nullopt;
            return DrawnPicture([this, view]() -> std::optional<QByteArray> {
                const QMutexLocker lock(&mutex);
                encodingThreads.append(QThread::currentThread());
                if (view == QLatin1String("unencodable"))
                    return std::nullopt;
                return view.toUtf8();
            });
        });
    }

    void ask(const QString &view)
    {
        HTTPRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/v1/snapshot.png");
        request.query.insert(QStringLiteral("view"), view);
        qsizetype position = 0;
        {
            const QMutexLocker lock(&mutex);
            position = answers.size();
            answers.append(HTTPResponse {});
        }
        // Answers come from the encoder's thread: each goes to its own slot.
        controller.answerHTTPRequest(request, [this, position](const HTTPResponse &answer) {
            const QMutexLocker lock(&mutex);
            answers[position] = answer;
            ++answered;
        });
    }

    bool allAnswered()
    {
        return waitUntil([this] {
            const QMutexLocker lock(&mutex);
            return answered == answers.size();
        });
    }
};
} // namespace

TEST_F(SnapshotQueueFixture, PicturesAreDrawnInTurnAndEncodedOffTheMainThread)
{
    installRenderer();
    for (const char *view : { "routes", "undrawable", "about", "unencodable", "eco" })
        ask(view);
    // The first is drawn at once; the others wait for the event loop.
    EXPECT_EQ(drawn, QStringList { "routes" });
    ASSERT_TRUE(allAnswered());

    EXPECT_EQ(drawn, (QStringList { "routes", "undrawable", "about", "unencodable", "eco" }));
    for (QThread *thread : std::as_const(drawingThreads))
        EXPECT_EQ(thread, QThread::currentThread());
    ASSERT_EQ(encodingThreads.size(), 4);
    for (QThread *thread : std::as_const(encodingThreads))
        EXPECT_NE(thread, QThread::currentThread());

    const struct {
        int status;
        const char *contentType;
        QByteArray body;
    } expected[] = {
        { 200, "image/png", "routes" },
        { 500, "application/json; charset=utf-8", R"({"error":"snapshot failed"})" },
        { 200, "image/png", "about" },
        { 500, "application/json; charset=utf-8", R"({"error":"snapshot failed"})" },
        { 200, "image/png", "eco" },
    };
    for (qsizetype i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].status, expected[i].status);
        EXPECT_EQ(answers[i].contentType, expected[i].contentType);
        EXPECT_EQ(answers[i].body, expected[i].body);
    }
}

TEST_F(SnapshotQueueFixture, RequestsBeyondTheWaitingLimitAreBusyAtOnce)
{
    installRenderer();
    // One being drawn and encoded, sixteen waiting, then two too many.
    for (int request = 0; request < 19; ++request)
        ask(QStringLiteral("v%1").arg(request));
    {
        const QMutexLocker lock(&mutex);
        for (const qsizetype late : { 17, 18 }) {
            EXPECT_EQ(answers[late].status, 503);
            EXPECT_EQ(answers[late].body, R"({"error":"snapshot busy"})");
        }
    }
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(drawn.size(), 17);
    for (int request = 0; request < 17; ++request)
        EXPECT_EQ(answers[request].body, QStringLiteral("v%1").arg(request).toUtf8());
}

TEST_F(SnapshotQueueFixture, OtherRequestsAreAnsweredAtOnceWhilePicturesWait)
{
    installRenderer();
    ask(QStringLiteral("routes"));
    ask(QStringLiteral("about"));
    HTTPRequest state;
    state.method = QStringLiteral("GET");
    state.path = QStringLiteral("/v1/state");
    bool stateAnswered = false;
    controller.answerHTTPRequest(
        state, [&](const HTTPResponse &answer) { stateAnswered = answer.status == 200; });
    EXPECT_TRUE(stateAnswered);
    EXPECT_EQ(drawn.size(), 1);
    EXPECT_TRUE(allAnswered());
}

// A picture drawn in steps: the first when its turn comes, each next one from the event loop, so
// that what waits on the main thread runs in between; the encoder reads what the last one drew.
TEST_F(SnapshotQueueFixture, APictureIsDrawnOneStepPerTurnOfTheEventLoop)
{
    bool otherWorkRan = false;
    QList<bool> stepsSawOtherWork;
    auto drawnRows = std::make_shared<QByteArray>();
    controller.setSnapshotRenderer([&](const QString &) -> std::optional<DrawnPicture> {
        return DrawnPicture(
            [&, drawnRows] {
                stepsSawOtherWork.append(otherWorkRan);
                drawnRows->append(char('0' + stepsSawOtherWork.size()));
                return stepsSawOtherWork.size() < 3;
            },
            [drawnRows] { return std::optional<QByteArray>(*drawnRows); });
    });
    QMetaObject::invokeMethod(
        &controller, [&] { otherWorkRan = true; }, Qt::QueuedConnection);
    ask(QStringLiteral("routes"));
    EXPECT_EQ(stepsSawOtherWork, QList<bool> { false });
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(stepsSawOtherWork, (QList<bool> { false, true, true }));
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "123");
}
