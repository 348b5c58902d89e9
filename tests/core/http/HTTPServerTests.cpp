/*
 * Drives an HTTP server over real loopback sockets and compares the bytes it answers with what its
 * handler saw. Most tests start a RecordingServer on a free port, send raw request text through
 * exchange(), then look at both the answer and the recorded requests, so a refusal is proved by an
 * empty record as well as by its status. The handler runs apart from the blocked test thread,
 * which is why the record is guarded by a mutex. Two tests use their own handler to answer late or
 * after the server is gone. The last ones check response building without a socket.
 */
#include "protocols/http/HTTPServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

// A server whose handler records every request and answers with `answer`.
class RecordingServer {
public:
    // The request is recorded before the answer goes out, so a test that has read its answer will
    // find the request in received(). The inner block ends the lock first, so that neither answer
    // nor respond runs while the mutex is held.
    RecordingServer()
        : server([this](const HTTPRequest &request, HTTPServer::Responder respond) {
            {
                const QMutexLocker lock(&mutex);
                requests.append(request);
            }
            respond(answer(request));
        })
    {
    }

    QList<HTTPRequest> received()
    {
        // Returns a copy made under the lock, which the test can go through while the handler goes
        // on appending to the original.
        const QMutexLocker lock(&mutex);
        return requests;
    }

    // This is read without the mutex, so a test must replace it before it starts the server. The
    // default gives status 200 with a small JSON body.
    std::function<HTTPResponse(const HTTPRequest &)> answer
        = [](const HTTPRequest &) { return HTTPResponse::error("ok", 200); };
    HTTPServer server;

private:
    QMutex mutex;
    QList<HTTPRequest> requests;
};

struct Exchange {
    QByteArray answer;
    // Stays false when the wait ran out with the connection still open, which is how a test tells
    // silence from a close without answer.
    bool closedByServer = false;
};

// Sends each segment with a pause in between, so that the server reads them separately, then
// reads until the server closes (or `waitMs` pass without it).
Exchange exchange(quint16 port, const QList<QByteArray> &segments, int waitMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket.waitForConnected(5000));
    for (const QByteArray &segment : segments) {
        socket.write(segment);
        // No event loop runs in this function, so the blocking waits are what actually move the
        // bytes.
        socket.waitForBytesWritten(5000);
        // Addresses are compared, not contents, so two equal segments in a row still get their
        // pause. After the last segment there is none.
        if (&segment != &segments.last())
            QThread::msleep(150);
    }
    Exchange result;
    QElapsedTimer clock;
    clock.start();
    // The close is noticed inside waitForReadyRead(), so short waits of 50 ms let the loop end
    // soon after it. Data that came in before the close stays buffered, and readAll() can still
    // fetch it afterwards.
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < waitMs)
        socket.waitForReadyRead(50);
    result.answer = socket.readAll();
    result.closedByServer = socket.state() != QAbstractSocket::ConnectedState;
    return result;
}

// Port 0 lets the system pick a free port, so tests don't collide with each other or with a
// running program. The port must be read back after the start.
quint16 startedPort(HTTPServer &server)
{
    EXPECT_TRUE(server.start(0));
    EXPECT_NE(server.port(), 0);
    return server.port();
}

// Pairs the raw bytes of a request with the fields the handler must receive. The name also becomes
// part of the test's name, so it must be unique in its table and made of letters, digits or
// underscores.
struct RequestCase {
    const char *name;
    QByteArray raw;
    QString method;
    QString path;
    QString rawQuery;
    QMap<QString, QString> query;
    QByteArray body;
};

// GoogleTest finds this overload by the argument's type and prints the short name instead of a
// dump of the struct's bytes.
void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << c.name;
}

class RequestFraming : public testing::TestWithParam<RequestCase> { };

TEST_P(RequestFraming, ReachesTheHandlerAsParsed)
{
    const RequestCase &c = GetParam();
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);

    const Exchange result = exchange(port, { c.raw });

    EXPECT_TRUE(result.closedByServer);
    EXPECT_TRUE(result.answer.startsWith("HTTP/1.1 200 OK\r\n")) << result.answer.toStdString();
    const auto requests = recorder.received();
    // This has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(requests.size(), 1);
    const HTTPRequest &request = requests.first();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.rawQuery, c.rawQuery);
    EXPECT_EQ(request.query, c.query);
    EXPECT_EQ(request.body, c.body);
}

// Some rules pinned here: a body is cut to the stated length, so length 5 with "abcdefg" gives
// "abcde". Of two lengths the last counts, so 2 then 3 gives "abc". A missing, negative or
// non-decimal length means an empty body. A repeated query item keeps its last value, %20 is
// decoded but a plus sign stays, and the raw query is handed on undecoded. A target with the
// broken escape %zz still arrives, with an empty query map.
INSTANTIATE_TEST_SUITE_P(Cases, RequestFraming,
    testing::Values(RequestCase { "plainGet", "GET /v1/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                        "GET", "/v1/state", "", {}, "" },
        RequestCase { "lowerCaseMethodAndBareItem", "get /?HOST_INFO HTTP/1.1\r\n\r\n", "GET", "/",
            "HOST_INFO", { { "HOST_INFO", "" } }, "" },
        RequestCase { "laterItemWins", "GET /v1/oscquery?q=tool%20size&q=x HTTP/1.1\r\n\r\n", "GET",
            "/v1/oscquery", "q=tool%20size&q=x", { { "q", "x" } }, "" },
        RequestCase { "decodedItemAndPlusKept", "GET /a?q=tool%20size&r=1+2 HTTP/1.1\r\n\r\n",
            "GET", "/a", "q=tool%20size&r=1+2", { { "q", "tool size" }, { "r", "1+2" } }, "" },
        RequestCase { "targetStartingWithQuestionMark", "GET ?x=1 HTTP/1.1\r\n\r\n", "GET", "",
            "x=1", { { "x", "1" } }, "" },
        RequestCase { "unparsableTargetGivesNoQuery", "GET /a?q=%zz HTTP/1.1\r\n\r\n", "GET", "/a",
            "q=%zz", {}, "" },
        RequestCase { "noVersion", "DELETE /x\r\n\r\n", "DELETE", "/x", "", {}, "" },
        RequestCase { "lowerCaseLengthWithBlanks",
            "POST /p HTTP/1.1\r\ncontent-length:   5  \r\n\r\nabcdefg", "POST", "/p", "", {},
            "abcde" },
        RequestCase { "lastLengthWins",
            "POST /p HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabcdef", "POST",
            "/p", "", {}, "abc" },
        RequestCase { "lengthNotANumber", "POST /p HTTP/1.1\r\nContent-Length: 0x5\r\n\r\nabcde",
            "POST", "/p", "", {}, "" },
        RequestCase { "negativeLength", "POST /p HTTP/1.1\r\nContent-Length: -5\r\n\r\nabcde",
            "POST", "/p", "", {}, "" },
        RequestCase { "missingLength", "POST /p HTTP/1.1\r\n\r\nabcde", "POST", "/p", "", {}, "" },
        RequestCase { "loopbackOriginAndHost",
            "GET /v1/state HTTP/1.1\r\nHost: localhost:17970\r\nOrigin: http://127.0.0.1:3000"
            "\r\n\r\n",
            "GET", "/v1/state", "", {}, "" },
        RequestCase { "loopbackOriginAtTheNamespace",
            "GET /?HOST_INFO HTTP/1.1\r\nOrigin: http://localhost:5173\r\n\r\n", "GET", "/",
            "HOST_INFO", { { "HOST_INFO", "" } }, "" },
        // The address bar (none) and the program's own pages (same-origin) are no other site;
        // a page's no-cors POST and a cross-site embed of the namespace read nothing back.
        RequestCase { "typedInTheAddressBar",
            "GET /v1/state HTTP/1.1\r\nSec-Fetch-Site: none\r\nSec-Fetch-Mode: navigate"
            "\r\n\r\n",
            "GET", "/v1/state", "", {}, "" },
        RequestCase { "sameOriginFetch",
            "GET /v1/routes HTTP/1.1\r\nSec-Fetch-Site: same-origin\r\nSec-Fetch-Mode: cors"
            "\r\n\r\n",
            "GET", "/v1/routes", "", {}, "" },
        RequestCase { "sameOriginNoCorsPost",
            "POST /v1/trigger HTTP/1.1\r\nSec-Fetch-Site: same-origin\r\nSec-Fetch-Mode: no-cors"
            "\r\nContent-Length: 2\r\n\r\n{}",
            "POST", "/v1/trigger", "", {}, "{}" },
        RequestCase { "crossSiteOutsideTheAPIWithoutOrigin",
            "GET / HTTP/1.1\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\n\r\n",
            "GET", "/", "", {}, "" }),
    [](const testing::TestParamInfo<RequestCase> &info) { return std::string(info.param.name); });

// The header announces 20 bytes, but the first segment brings 10 and the other 10 follow after the
// pause in exchange(). A server that handed over too early would show a short body or two
// requests.
TEST(HTTPServer, BodySplitAcrossReadsIsHandedOverOnce)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);

    const Exchange result = exchange(port,
        { "POST /v1/trigger HTTP/1.1\r\nContent-Length: 20\r\n\r\n0123456789", "abcdefghij" });

    EXPECT_TRUE(result.closedByServer);
    const auto requests = recorder.received();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().body, QByteArray("0123456789abcdefghij"));
}

TEST(HTTPServer, HeaderEndingInBareLineFeedsIsNeverAnswered)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);

    // The header ends at a blank line made of \r\n, so this request counts as still incomplete.
    // The wait is kept to 600 ms because the server closes incomplete requests after a deadline,
    // and a long wait would run into that close.
    const Exchange result = exchange(port, { "GET /v1/state HTTP/1.1\n\n" }, 600);

    EXPECT_FALSE(result.closedByServer);
    EXPECT_TRUE(result.answer.isEmpty());
    EXPECT_TRUE(recorder.received().isEmpty());
}

TEST(HTTPServer, OneWordRequestLineIsClosedWithoutAnswer)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);

    // Here the header is complete but has no target, so the server closes at once and sends no
    // error status.
    const Exchange result = exchange(port, { "GET\r\n\r\n" });

    EXPECT_TRUE(result.closedByServer);
    EXPECT_TRUE(result.answer.isEmpty());
    EXPECT_TRUE(recorder.received().isEmpty());
}

// A body cut short, whether the client closes or only half-closes, never reaches the handler:
// the connection is closed unanswered. A whole request sent afterwards shows that the server
// read the cut ones first.
TEST(HTTPServer, BodyCutShortIsDroppedWithoutReachingTheHandler)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);
    for (const bool halfClose : { false, true }) {
        SCOPED_TRACE(halfClose ? "half-closed" : "closed");
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(socket.waitForConnected(5000));
        // The header promises 400 bytes and 15 are sent, so the body can't be completed.
        socket.write("POST /cut HTTP/1.1\r\nContent-Length: 400\r\n\r\n{\"address\":\"/a\"");
        // The bytes must have left the socket's own buffer before the shutdown below, which works
        // on the descriptor and knows nothing of that buffer.
        socket.waitForBytesWritten(5000);
        // QTcpSocket has no call that closes just the sending side, so the system call is used.
        // The receiving side stays open, which lets the test see that the server closes without an
        // answer. In the other round the socket is closed by its destructor at the end of the loop
        // body.
        if (halfClose) {
            ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
            QElapsedTimer clock;
            clock.start();
            while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 5000)
                socket.waitForReadyRead(50);
            EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
            EXPECT_TRUE(socket.readAll().isEmpty());
        }
    }
    const Exchange whole
        = exchange(port, { "POST /whole HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc" });
    EXPECT_TRUE(whole.closedByServer);
    const auto requests = recorder.received();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().path, QStringLiteral("/whole"));
    EXPECT_EQ(requests.first().body, QByteArray("abc"));
}

TEST(HTTPServer, AnswerBytesAreExact)
{
    RecordingServer recorder;
    recorder.answer = [](const HTTPRequest &) { return HTTPResponse::error("not found", 404); };
    const quint16 port = startedPort(recorder.server);

    const Exchange result = exchange(port, { "GET /nowhere HTTP/1.1\r\n\r\n" });

    // The whole answer is compared, so header order and spacing count too. Content-Length is 21,
    // the size of {"error":"not found"}. The request has no Origin, so no access header appears.
    EXPECT_EQ(result.answer,
        QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: application/json; charset=utf-8\r\n"
                   "Content-Length: 21\r\nConnection: close\r\n\r\n{\"error\":\"not found\"}"));
}

// A loopback page may read what it asked for, and only that page: its origin is echoed.
TEST(HTTPServer, OnlyALoopbackPageIsAllowedToReadTheAnswer)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);
    const struct {
        const char *origin;
        const char *allowed; // the expected header, or none
    } cases[] = {
        { "Origin: http://localhost:5173\r\n",
            "Access-Control-Allow-Origin: http://localhost:5173\r\nVary: Origin\r\n" },
        { "Origin: HTTP://127.0.0.1\r\n",
            "Access-Control-Allow-Origin: HTTP://127.0.0.1\r\nVary: Origin\r\n" },
        { "", nullptr },
        { "Origin: http://evil.example\r\n", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.origin);
        for (const char *path : { "/", "/v1/state" }) {
            // The origin text brings its own line end, so the final \r\n forms the blank line in
            // both cases, with or without an origin.
            const Exchange result = exchange(
                port, { "GET " + QByteArray(path) + " HTTP/1.1\r\n" + c.origin + "\r\n" });
            // Adding 2 keeps the line end of the last header, so an expected text ending in \r\n
            // matches even if it stands last. The body is left out of the search.
            const QByteArray head = result.answer.left(result.answer.indexOf("\r\n\r\n") + 2);
            if (c.allowed)
                EXPECT_TRUE(head.contains(c.allowed)) << head.toStdString();
            else
                EXPECT_FALSE(head.contains("Access-Control")) << head.toStdString();
        }
    }
}

// The headers must each end in \r\n, because the test adds just the blank line that closes the
// header.
struct ForbiddenCase {
    const char *name;
    QByteArray headers;
    const char *path;
};

void PrintTo(const ForbiddenCase &c, std::ostream *os)
{
    *os << c.name;
}

class ForeignCallers : public testing::TestWithParam<ForbiddenCase> { };

TEST_P(ForeignCallers, AreRefusedWithoutReachingTheHandler)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);
    const QByteArray request
        = "GET " + QByteArray(GetParam().path) + " HTTP/1.1\r\n" + GetParam().headers + "\r\n";

    const Exchange result = exchange(port, { request });

    EXPECT_TRUE(result.closedByServer);
    // The phrase after 403 really is "Bad Request": the server has no wording of its own for this
    // code, as the status line test further down shows.
    EXPECT_TRUE(result.answer.startsWith("HTTP/1.1 403 Bad Request\r\n"));
    EXPECT_TRUE(result.answer.endsWith("\r\n\r\n{\"error\":\"forbidden\"}"));
    EXPECT_TRUE(recorder.received().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignCallers,
    testing::Values(
        ForbiddenCase { "foreignOrigin", "Origin: http://evil.example\r\n", "/v1/state" },
        ForbiddenCase { "nullOrigin", "Origin: null\r\n", "/v1/presets" },
        ForbiddenCase { "httpsLoopbackOrigin", "Origin: https://localhost\r\n", "/v1" },
        ForbiddenCase {
            "lookalikeOrigin", "Origin: http://localhost.evil.example\r\n", "/v1/state" },
        ForbiddenCase { "foreignHostAtRoot", "Host: evil.example\r\n", "/" },
        ForbiddenCase { "reboundHost", "Host: 127.0.0.1.evil.example:17970\r\n", "/v1/state" },
        ForbiddenCase { "secondHostForeign", "Host: localhost\r\nHost: evil.example\r\n", "/" },
        ForbiddenCase { "foreignOriginAtTheNamespace", "Origin: http://evil.example\r\n", "/" },
        ForbiddenCase { "foreignOriginElsewhere", "Origin: http://evil.example\r\n", "/nowhere" },
        ForbiddenCase { "secondOriginForeign",
            "Origin: http://localhost\r\nOrigin: http://evil.example\r\n", "/?HOST_INFO" },
        ForbiddenCase { "crossSitePicture",
            "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\n", "/v1/snapshot.png" },
        ForbiddenCase { "crossSiteFetch", "SEC-FETCH-SITE: Cross-Site\r\n", "/v1/state" },
        ForbiddenCase { "sameSiteFromALoopbackPage",
            "Origin: http://127.0.0.1:3000\r\nSec-Fetch-Site: same-site\r\n", "/v1/presets" },
        ForbiddenCase { "embeddedFromTheSameOrigin",
            "Sec-Fetch-Site: same-origin\r\nSec-Fetch-Mode: no-cors\r\n", "/v1/routes" }),
    [](const testing::TestParamInfo<ForbiddenCase> &info) { return std::string(info.param.name); });

TEST(HTTPServer, OversizedRequestsGet413AndTheServerGoesOn)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);
    // The first header of over 70 KiB has no end, so the server must refuse it without waiting for
    // one. 1048577 is one byte more than 1 MiB, and is refused on the header alone. The last
    // length doesn't fit in 64 bits and must count as too large, not as text that is no number,
    // which would mean an empty body.
    const QList<QByteArray> oversized = {
        "GET / HTTP/1.1\r\nX-Filler: " + QByteArray(70 * 1024, 'x'),
        "GET / HTTP/1.1\r\nX-Filler: " + QByteArray(70 * 1024, 'x') + "\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999999999\r\n\r\n",
    };
    for (const QByteArray &request : oversized) {
        const Exchange result = exchange(port, { request });
        EXPECT_TRUE(result.closedByServer);
        EXPECT_TRUE(result.answer.startsWith("HTTP/1.1 413 Bad Request\r\n"))
            << result.answer.left(40).toStdString();
    }
    EXPECT_TRUE(recorder.received().isEmpty());

    // A normal request shows that the refusals left the server able to serve.
    const Exchange after = exchange(port, { "GET /v1/state HTTP/1.1\r\n\r\n" });
    EXPECT_TRUE(after.answer.startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST(HTTPServer, IncompleteRequestIsClosedAfterTheDeadline)
{
    RecordingServer recorder;
    const quint16 port = startedPort(recorder.server);

    // The blank line is missing, so the request can't complete. The 15 seconds are an upper bound
    // that must stay above the server's own deadline; exchange() returns as soon as the connection
    // closes.
    const Exchange result = exchange(port, { "GET /v1/state HTTP/1.1\r\n" }, 15000);

    EXPECT_TRUE(result.closedByServer);
    EXPECT_TRUE(result.answer.isEmpty());
    EXPECT_TRUE(recorder.received().isEmpty());
}

TEST(HTTPServer, AnswersFromTheMainThreadAfterStop)
{
    // Atomic because the handler sets it on another thread while the test's thread reads it.
    std::atomic<bool> called = false;
    // Lets the handler reach the server that is being built around it. It is set before the server
    // starts, so no request can find it null.
    HTTPServer *serverPointer = nullptr;
    HTTPServer server([&](const HTTPRequest &, HTTPServer::Responder respond) {
        called = true;
        // Answer later, from the main thread, once the server has stopped listening.
        QMetaObject::invokeMethod(qApp, [&, respond] {
            // Stopping comes first on purpose: a connection accepted earlier must still get its
            // answer. The responder was captured by value, since this code runs after the handler
            // has returned.
            serverPointer->stop();
            respond(HTTPResponse::json(QJsonObject { { "late", true } }, 200));
        });
    });
    serverPointer = &server;
    const quint16 port = startedPort(server);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /v1/state HTTP/1.1\r\n\r\n");
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 5000) {
        // The queued answer runs on this thread, so its events must be processed here. exchange()
        // would not do, because it runs no event loop and the answer would stay in the queue.
        QCoreApplication::processEvents();
        socket.waitForReadyRead(20);
    }
    answer = socket.readAll();
    EXPECT_TRUE(called);
    EXPECT_TRUE(answer.endsWith("{\"late\":true}")) << answer.toStdString();

    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    // With the listener gone, a new connection to the old port must fail.
    EXPECT_FALSE(refused.waitForConnected(2000));
}

TEST(HTTPServer, FailedStartKeepsThePortAndPortZeroThenSucceeds)
{
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    RecordingServer recorder;
    const quint16 first = startedPort(recorder.server);

    // The occupant holds this port, so the start fails and port() must go on reporting the earlier
    // one.
    EXPECT_FALSE(recorder.server.start(occupant.serverPort()));
    EXPECT_EQ(recorder.server.port(), first);

    // Starting again needs no stop in between. The port may differ from the first, so it is read
    // afresh for the request.
    EXPECT_TRUE(recorder.server.start(0));
    EXPECT_NE(recorder.server.port(), 0);
    const Exchange result = exchange(recorder.server.port(), { "GET / HTTP/1.1\r\n\r\n" });
    EXPECT_TRUE(result.answer.startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST(HTTPServer, DestroyedWithAPendingAnswerDoesNotCrash)
{
    // The responder, its mutex and the port are declared outside the block, so they outlive the
    // server that the block destroys.
    HTTPServer::Responder kept;
    QMutex mutex;
    quint16 port = 0;
    {
        HTTPServer server([&](const HTTPRequest &, HTTPServer::Responder r) {
            const QMutexLocker lock(&mutex);
            kept = std::move(r);
        });
        port = startedPort(server);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write("GET / HTTP/1.1\r\n\r\n");
        socket.waitForBytesWritten(5000);
        QElapsedTimer clock;
        clock.start();
        // The lock is taken anew in each round and released at its end, which gives the handler a
        // chance to store the responder. Leaving the block then destroys the server with the
        // request still unanswered.
        while (clock.elapsed() < 5000) {
            const QMutexLocker lock(&mutex);
            if (kept)
                break;
        }
    }
    const QMutexLocker lock(&mutex);
    // If the wait ran out, the test stops here instead of calling an empty responder.
    ASSERT_TRUE(kept);
    // The server no longer exists, so the call must simply return.
    kept(HTTPResponse::error("gone", 500));
}

struct StatusCase {
    int status;
    const char *statusLine;
};

// The code is written out as given, but the phrase is chosen from three: 500 and 503 also read
// "Bad Request". The body "hi" fixes the length at 2.
TEST(HTTPResponse, StatusLinesNameOnlyOKAndNotFound)
{
    const StatusCase cases[] = {
        { 200, "HTTP/1.1 200 OK\r\n" },
        { 404, "HTTP/1.1 404 Not Found\r\n" },
        { 400, "HTTP/1.1 400 Bad Request\r\n" },
        { 500, "HTTP/1.1 500 Bad Request\r\n" },
        { 503, "HTTP/1.1 503 Bad Request\r\n" },
    };
    for (const StatusCase &c : cases) {
        const HTTPResponse response { c.status, "text/plain", "hi" };
        EXPECT_TRUE(response.wireBytes().startsWith(c.statusLine)) << c.status;
        EXPECT_TRUE(
            response.wireBytes().endsWith("Content-Length: 2\r\nConnection: close\r\n\r\nhi"));
    }
}

TEST(HTTPResponse, JSONIsCompactSortedWithPlainSlashes)
{
    // The keys are given as b, a, é and must come out as a, b, é. QJsonValue() is a JSON null,
    // which is not the same as the undefined value tested below.
    const QJsonObject value { { "b", QJsonArray { "/v1", 1.5, true, QJsonValue() } }, { "a", 2 },
        { "é", "ü" } };
    const HTTPResponse response = HTTPResponse::json(value, 201);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(response.body, QByteArray(R"({"a":2,"b":["/v1",1.5,true,null],"é":"ü"})"));
}

TEST(HTTPResponse, NonFiniteNumbersAreNullAndUnwritableValuesAnswer500)
{
    const HTTPResponse nan = HTTPResponse::json(QJsonObject { { "v", std::nan("") } }, 200);
    EXPECT_EQ(nan.status, 200);
    EXPECT_EQ(nan.body, QByteArray(R"({"v":null})"));
    // Infinity becomes null just like NaN, and a bare value is accepted at the top level without
    // an object or array around it.
    EXPECT_EQ(HTTPResponse::json(HUGE_VAL, 200).body, QByteArray("null"));
    EXPECT_EQ(HTTPResponse::json("/x", 200).body, QByteArray(R"("/x")"));

    // An undefined value has no JSON form, so the requested 200 is replaced by 500 and the body
    // falls back to an empty object, which is still valid JSON for the client.
    const HTTPResponse undefined = HTTPResponse::json(QJsonValue(QJsonValue::Undefined), 200);
    EXPECT_EQ(undefined.status, 500);
    EXPECT_EQ(undefined.body, QByteArray("{}"));
}

} // namespace
