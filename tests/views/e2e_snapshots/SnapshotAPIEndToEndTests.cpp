// GET /v1/snapshot.png on a running Wirloom, asked with curl: the image, its size, a running
// application left as it was, and requests arriving together.
#include "EventLoopWait.h"
#include "InstalledPrograms.h"
#include "LocalPorts.h"
#include "RunningWirloom.h"
#include "SnapshotTestSupport.h"
#include "model/ConnectionDocument.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace SnapshotTest;

namespace {
// The first field is what curl prints through -w, such as "200 image/png"; the second is the
// content of the file it wrote.
struct CurlAnswer {
    QByteArray statusAndType;
    QByteArray body;
};

// Returns as soon as curl is started, so that several requests can be under way at once; finish()
// collects the answer. The body goes to the output file, which leaves only status and type on
// standard output.
std::unique_ptr<QProcess> startCurl(quint16 port, const QString &path, const QString &output)
{
    auto process = std::make_unique<QProcess>();
    process->start("curl",
        { "-s", "-o", output, "-w", "%{http_code} %{content_type}", "--max-time", "20",
            QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path) });
    return process;
}

// Needs the same output path that startCurl() was given. The wait of 30 seconds is longer than
// curl's own limit of 20, so curl gives up first. A file that cannot be opened yields an empty
// body.
CurlAnswer finish(QProcess &process, const QString &output)
{
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000);
    QFile file(output);
    return { process.readAllStandardOutput(),
        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray() };
}

struct SnapshotAPI : testing::Test {
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (const QString missing = missingProgram({ "curl" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        ConnectionDocument show;
        show.name = "Show";
        // A free port keeps the program from competing with another one for its OSC input.
        show.oscInputPort = freeUdpPort();
        show.routes = { ConnectionRoute {}, ConnectionRoute {} };
        const QString path = wirloom.writeFile("Show.wirloom", show.toJsonText().value());
        QProcessEnvironment environment;
        // Points JACK clients at a server name of the tests' own instead of the machine's default
        // server.
        environment.insert("JACK_DEFAULT_SERVER", "wirloom-snapshot-tests");
        ASSERT_TRUE(wirloom.start({ path }, environment)) << "Wirloom did not report its ports";
    }

    CurlAnswer get(const QString &path)
    {
        // Each request gets a new file name, so an answer can never be the leftover of an earlier
        // one.
        const QString output = folder.filePath(QStringLiteral("answer-%1").arg(++requests));
        const std::unique_ptr<QProcess> process = startCurl(wirloom.httpPort, path, output);
        return finish(*process, output);
    }

    // What a picture must not change: the setlist, the routes and energy-saver mode.
    QJsonObject state()
    {
        QJsonObject state = QJsonDocument::fromJson(get("/v1/state").body).object();
        // These counts can change by themselves between two calls, which would make the comparison
        // fail for no reason of the snapshot's.
        for (const char *live : { "routedPacketCount", "midiDeviceCount", "oscQueryServerCount" })
            state.remove(live);
        state.insert("routes", QJsonDocument::fromJson(get("/v1/routes").body).object());
        return state;
    }

    QTemporaryDir folder;
    int requests = 0;
    RunningWirloom wirloom;
};
} // namespace

TEST_F(SnapshotAPI, ViewsComeAsPNGsAndLeaveTheApplicationAlone)
{
    const QJsonObject before = state();
    // Shows that a real answer came. Two failed requests would both parse to empty objects and
    // compare as equal.
    ASSERT_EQ(before.value("configurationCount"), 1);
    ASSERT_EQ(before.value("energySaverMode"), false);
    const struct {
        const char *view;
        QSize size;
    } cases[] = {
        { "routes", QSize(1380, 820) },
        { "eco", QSize(680, 190) },
        { "inputs", QSize(1040, 740) },
        { "palette", QSize(1380, 820) },
        { "about", QSize() },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.view);
        const CurlAnswer answer
            = get(QStringLiteral("/v1/snapshot.png?view=%1").arg(testCase.view));
        EXPECT_EQ(answer.statusAndType, "200 image/png");
        const QImage image = decodedPNG(answer.body);
        ASSERT_FALSE(image.isNull());
        if (testCase.size.isValid()) {
            EXPECT_EQ(image.size(), testCase.size);
        }
    }
    EXPECT_EQ(state(), before);
}

TEST_F(SnapshotAPI, RequestsSentTogetherAllGetWholeImages)
{
    // Keeps each process with its own output path, which finish() needs later.
    std::vector<std::pair<std::unique_ptr<QProcess>, QString>> running;
    // All ten are started before the first is waited for. Even numbers ask for the eco view and
    // odd ones for the default, so neighbouring requests differ in size.
    for (int request = 0; request < 10; ++request) {
        const QString output = folder.filePath(QStringLiteral("together-%1").arg(request));
        running.emplace_back(
            startCurl(wirloom.httpPort,
                request % 2 ? "/v1/snapshot.png" : "/v1/snapshot.png?view=eco", output),
            output);
    }
    for (std::size_t request = 0; request < running.size(); ++request) {
        SCOPED_TRACE(request);
        const CurlAnswer answer = finish(*running[request].first, running[request].second);
        EXPECT_EQ(answer.statusAndType, "200 image/png");
        // A swapped answer shows by its size: request 3 must be 1380 by 820 and request 4 must be
        // 680 by 190.
        EXPECT_EQ(decodedPNG(answer.body).size(), request % 2 ? QSize(1380, 820) : QSize(680, 190));
    }
    // The program must still be able to stop properly after the burst.
    EXPECT_TRUE(wirloom.stop());
}
