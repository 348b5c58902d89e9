// What a web page open on this machine can do with a running Wirloom, asked with curl carrying
// the headers a browser adds: pages of other sites neither read nor draw anything, loopback pages
// read what they ask for, and programs, which send no such header, are unaffected. Pictures
// asked meanwhile never keep routing from going on.
#include "APITestSupport.h"
#include "protocols/osc/OSCCodec.h"

#include <QUdpSocket>
#include <memory>

using namespace e2e;

namespace {
// Requests carrying browser headers are sent to a running Wirloom, and the tests check which are
// refused and which are answered. curl stands in for the browser, so each case spells out the
// Origin and Sec-Fetch headers a page would cause. A refusal is a 403 with a fixed body and no
// Access-Control-Allow-Origin header. The last test loads the picture endpoint with parallel
// requests while OSC messages go through thirty routes to one oscdump, then compares the number of
// routed packets.
const QStringList crossSiteImage { QStringLiteral("Sec-Fetch-Site: cross-site"),
    QStringLiteral("Sec-Fetch-Mode: no-cors"), QStringLiteral("Sec-Fetch-Dest: image") };

// Only the eight-byte PNG signature is compared; the picture itself is not decoded.
bool isPNG(const QByteArray &body)
{
    return body.startsWith("\x89PNG\r\n\x1a\n");
}

struct BrowserPages : testing::Test {
    void SetUp() override
    {
        if (const QString missing = missingProgram({ "curl", "oscdump" }); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        // Created here rather than with the fixture, so that a skipped test starts no oscdump. It
        // must exist before the show is built, because its port goes into the document.
        sink = std::make_unique<OSCDump>();
        QStringList sources;
        // Route n listens to "/inn" and sends to "/outn", from "/in1" to "/out1" up to "/in30" to
        // "/out30".
        for (int route = 1; route <= routeCount; ++route)
            sources.append(QStringLiteral("/in%1").arg(route));
        // Port 0: the system picks the routing port and Wirloom reports it.
        ASSERT_TRUE(startOn(wirloom, { showDocument("Show", 0, sink->port(), sources) }))
            << "Wirloom did not report its ports";
    }

    HTTPAnswer get(const QString &path, const QStringList &headers = {})
    {
        return curl(wirloom.httpPort, QStringLiteral("GET"), path, {}, headers);
    }

    static constexpr int routeCount = 30;
    std::unique_ptr<OSCDump> sink;
    RunningWirloom wirloom;
};
} // namespace

TEST_F(BrowserPages, PagesOfOtherSitesGetNoPictureAndNoStateWhileProgramsDo)
{
    // The expected status also selects the further checks. The "same-origin" row is refused
    // because of its no-cors mode, so the site header alone does not open the API. A request
    // without these headers, or one typed in the address bar with site "none", is answered.
    const struct {
        const char *name;
        const char *path;
        QStringList headers;
        int status;
    } cases[] = {
        { "an <img> on another site", "/v1/snapshot.png", crossSiteImage, 403 },
        { "a fetch from a sibling port", "/v1/snapshot.png?view=eco",
            { "Origin: http://localhost:8080", "Sec-Fetch-Site: same-site",
                "Sec-Fetch-Mode: cors" },
            403 },
        { "a <script> reading the state", "/v1/state",
            { "Sec-Fetch-Site: cross-site", "Sec-Fetch-Mode: no-cors" }, 403 },
        { "an embed marked same-origin", "/v1/routes",
            { "Sec-Fetch-Site: same-origin", "Sec-Fetch-Mode: no-cors" }, 403 },
        { "curl", "/v1/snapshot.png", {}, 200 },
        { "the address bar", "/v1/snapshot.png?view=eco",
            { "Sec-Fetch-Site: none", "Sec-Fetch-Mode: navigate" }, 200 },
        { "curl reading the state", "/v1/state", {}, 200 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HTTPAnswer answer = get(QString::fromUtf8(c.path), c.headers);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 403) {
            EXPECT_EQ(answer.body, R"({"error":"forbidden"})");
            EXPECT_FALSE(answer.headers.contains("Access-Control-Allow-Origin"));
        } else if (QByteArray(c.path).startsWith("/v1/snapshot.png")) {
            // The picture contains newlines of its own. curl() cuts at the last one, which it had
            // curl add before the status, so the body arrives whole.
            EXPECT_TRUE(isPNG(answer.body));
        }
    }
    // The refused requests changed nothing and a program still reads everything.
    EXPECT_EQ(get("/v1/state").json().value("routeCount"), routeCount);
}

TEST_F(BrowserPages, OnlyLoopbackPagesReadTheNamespace)
{
    const QString self = QStringLiteral("http://127.0.0.1:%1").arg(wirloom.httpPort);
    // "/nowhere" is not expected to exist, so the loopback and peer requests below only rule out
    // 403 instead of asking for 200.
    for (const char *path : { "/", "/?HOST_INFO", "/nowhere" }) {
        SCOPED_TRACE(path);
        const HTTPAnswer foreign = get(path, { "Origin: http://evil.example" });
        EXPECT_EQ(foreign.status, 403);
        EXPECT_EQ(foreign.body, R"({"error":"forbidden"})");
        EXPECT_FALSE(foreign.headers.contains("Access-Control-Allow-Origin"));

        // A page on another loopback port is accepted as well as Wirloom's own origin.
        for (const QString &origin : { QStringLiteral("http://localhost:5173"), self }) {
            const HTTPAnswer loopback = get(path, { QStringLiteral("Origin: ") + origin });
            EXPECT_NE(loopback.status, 403);
            // The line breaks on both sides make this match the whole header line: the value must
            // be the asking origin itself, not "*" or a longer text.
            EXPECT_TRUE(loopback.headers.contains(
                "\r\nAccess-Control-Allow-Origin: " + origin.toUtf8() + "\r\n"))
                << loopback.headers.toStdString();
        }

        // An OSCQuery peer sends no Origin: it reads the namespace, and no page is named.
        const HTTPAnswer peer = get(path);
        EXPECT_NE(peer.status, 403);
        EXPECT_FALSE(peer.headers.contains("Access-Control-Allow-Origin"));
    }
    EXPECT_TRUE(get("/").body.contains("\"Show\""));
    EXPECT_TRUE(get("/?HOST_INFO").json().contains("OSC_PORT"));
}

// However many pictures are waiting, each message is routed and every picture comes whole.
TEST_F(BrowserPages, RoutingGoesOnWhilePicturesWaitTheirTurn)
{
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> pictures;
    // All eight are started without waiting for one to finish. Even numbers ask for the "about"
    // view and odd ones for the default picture.
    for (int picture = 0; picture < 8; ++picture) {
        auto process = std::make_unique<QProcess>();
        // The picture is thrown away and curl prints only the status and size, such as "200
        // 48213". Its 60 s limit ends before the 90 s wait below, so a stuck request shows up as a
        // wrong status.
        process->start(QStringLiteral("curl"),
            { "-s", "-o", "/dev/null", "-w", "%{http_code} %{size_download}", "--max-time", "60",
                QStringLiteral("http://127.0.0.1:%1/v1/snapshot.png%2")
                    .arg(wirloom.httpPort)
                    .arg(picture % 2 ? "" : "?view=about") });
        pictures.push_back(std::move(process));
    }
    QUdpSocket sender;
    for (int route = 1; route <= routeCount; ++route) {
        const QByteArray datagram
            = OSCCodec::encode({ QStringLiteral("/in%1").arg(route), { OSCCodec::Value(0.5f) } });
        // Each route gets a single message, so no limit on its send rate can merge two values into
        // one.
        sender.writeDatagram(datagram, QHostAddress::LocalHost, wirloom.routingPort);
        runEventLoopFor(10);
    }
    // 0.5 is mapped to 5.0. This comes before the wait for the pictures, so routing is not given
    // their full time to catch up.
    for (int route = 1; route <= routeCount; ++route)
        EXPECT_TRUE(sink->waitForLine(QStringLiteral("/out%1 f 5.0").arg(route))) << route;
    for (const auto &process : pictures) {
        ASSERT_TRUE(waitUntil([&] { return process->state() == QProcess::NotRunning; }, 90000));
        const QList<QByteArray> written = process->readAllStandardOutput().split(' ');
        ASSERT_EQ(written.size(), 2);
        EXPECT_EQ(written[0], "200");
        // A JSON error is far shorter than 1000 bytes.
        EXPECT_GT(written[1].toLongLong(), 1000);
    }
    // Exactly 30, so no message was dropped or counted twice.
    EXPECT_EQ(get("/v1/state").json().value("routedPacketCount"), routeCount);
}
