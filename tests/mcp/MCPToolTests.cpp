// Tool calls of wirloom-mcp against a stand-in of the Wirloom HTTP API: the one request each tool
// makes, and how each kind of answer becomes a tool result.
#include "FakeWirloomAPI.h"
#include "MCPProcess.h"
#include "QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that is not a JSON object gives an empty object instead of a failure, so a typing slip in a
// table below would silently be sent as a call without arguments.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Results are compared as whole objects, so isError must be present in a text result even when it
// is false.
QJsonObject textResult(const QString &text, bool isError)
{
    return { { "content", QJsonArray { QJsonObject { { "type", "text" }, { "text", text } } } },
        { "isError", isError } };
}

// Unlike a text result this one carries no isError member, and the image must come before its
// caption, since arrays compare in order.
QJsonObject imageResult(const QByteArray &bytes, const QString &mimeType)
{
    const QJsonObject image { { "type", "image" },
        { "data", QString::fromLatin1(bytes.toBase64()) }, { "mimeType", mimeType } };
    const QJsonObject caption { { "type", "text" }, { "text", "Snapshot of the Wirloom window." } };
    return { { "content", QJsonArray { image, caption } } };
}

QString unreachableText(quint16 port)
{
    return QStringLiteral("Wirloom is not reachable at http://127.0.0.1:%1 \u2014 launch Wirloom "
                          "and retry.")
        .arg(port);
}

class MCPTools : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mcp.start()); }
    // The child has to end by itself with code 0 once its input closes. Output still unread at
    // that point fails the test, so a tool call answered twice is caught here even when the test
    // body passed.
    void TearDown() override
    {
        ASSERT_TRUE(mcp.closeInputAndWait());
        EXPECT_EQ(mcp.process().exitCode(), 0);
        EXPECT_EQ(mcp.remainingOutput(), QByteArray());
        EXPECT_EQ(mcp.errorOutput(), QByteArray());
    }

    // Declared before mcp, whose initializer reads the port: members are built in declaration
    // order, so swapping the two would use api before it exists.
    FakeWirloomAPI api;
    MCPProcess mcp { QString::number(api.port()) };
};

// One tool call, with its arguments as JSON text, and the request line and body it has to produce.
struct RequestCase {
    const char *tool;
    QByteArray arguments;
    QByteArray method;
    QByteArray target;
    // Left out for a GET, where the test then also expects no content-type and no content-length.
    // That differs from "{}", which is a real body of two bytes.
    std::optional<QByteArray> body; // exact bytes of a POST body
};

// Bodies are expected with their keys sorted, as QJsonObject keeps them: route, value, valeu goes
// out as route, valeu, value. An unknown argument is passed on in a POST but dropped from a GET. A
// search that is empty or not a string leaves out ?q= altogether. In a query value a space becomes
// %20, & becomes %26 and a line break %0D%0A, while + stays as it is. For wirloom_devices the
// arguments choose the method: none gives a GET, an alias a POST.
const RequestCase requestCases[] = {
    { "wirloom_state", "{}", "GET", "/v1/state", std::nullopt },
    { "wirloom_presets", "{}", "GET", "/v1/presets", std::nullopt },
    { "wirloom_recall_preset", R"({"preset":"Nuit","send_values":false})", "POST", "/v1/preset",
        R"({"preset":"Nuit","send_values":false})" },
    { "wirloom_recall_preset", "{}", "POST", "/v1/preset", "{}" },
    { "wirloom_switch_config", R"({"path":"~/shows/été 2.wirloom"})", "POST", "/v1/config",
        "{\"path\":\"~/shows/\xC3\xA9t\xC3\xA9 2.wirloom\"}" },
    { "wirloom_routes", R"({"ignored":1})", "GET", "/v1/routes", std::nullopt },
    { "wirloom_trigger_route", R"({"route":"/midi/cc0/1","value":64,"valeu":0.25})", "POST",
        "/v1/trigger", R"({"route":"/midi/cc0/1","valeu":0.25,"value":64})" },
    { "wirloom_upsert_route", R"({"address":"/setCurrentToolSize","number":0,"cap":true})", "POST",
        "/v1/routes", R"({"address":"/setCurrentToolSize","cap":true,"number":0})" },
    { "wirloom_oscquery", R"({"query":"tool size"})", "GET", "/v1/oscquery?q=tool%20size",
        std::nullopt },
    { "wirloom_oscquery", R"({"query":"R&D +é#1%"})", "GET",
        "/v1/oscquery?q=R%26D%20+%C3%A9%231%25", std::nullopt },
    { "wirloom_oscquery", R"({"query":""})", "GET", "/v1/oscquery", std::nullopt },
    { "wirloom_oscquery", R"({"query":7})", "GET", "/v1/oscquery", std::nullopt },
    { "wirloom_devices", "{}", "GET", "/v1/devices", std::nullopt },
    { "wirloom_devices", R"({"alias":"Korg Plateau"})", "POST", "/v1/devices",
        R"({"alias":"Korg Plateau"})" },
    { "wirloom_snapshot", "{}", "GET", "/v1/snapshot.png", std::nullopt },
    { "wirloom_snapshot", R"({"view":"help"})", "GET", "/v1/snapshot.png?view=help", std::nullopt },
    { "wirloom_snapshot", R"({"view":"x HTTP/1.1\r\nHost: evil&a=b"})", "GET",
        "/v1/snapshot.png?view=x%20HTTP/1.1%0D%0AHost:%20evil%26a=b", std::nullopt },
};

TEST_F(MCPTools, EachToolMakesExactlyItsRequest)
{
    qsizetype seen = 0;
    for (const RequestCase &testCase : requestCases) {
        // The inner parentheses make a QByteArray first; without them two plain character pointers
        // would be added, which does not compile.
        SCOPED_TRACE((testCase.tool + (" " + testCase.arguments)).toStdString());
        mcp.callTool(testCase.tool, json(testCase.arguments));
        ASSERT_EQ(api.requests().size(), ++seen);
        const FakeWirloomAPI::Request &request = api.requests().last();
        EXPECT_EQ(request.method, testCase.method);
        EXPECT_EQ(request.target, testCase.target);
        // An absent body and an empty one look the same here; the content-length check below tells
        // them apart.
        EXPECT_EQ(request.body, testCase.body.value_or(QByteArray()));
        EXPECT_EQ(request.headers.value("content-type"),
            testCase.body ? QByteArray("application/json; charset=utf-8") : QByteArray());
        EXPECT_EQ(request.headers.contains("content-length"), testCase.body.has_value());
        EXPECT_FALSE(request.headers.contains("accept"));
        EXPECT_FALSE(request.headers.contains("authorization"));
    }
}

struct AnswerCase {
    const char *label;
    const char *tool;
    FakeWirloomAPI::Answer answer;
    QJsonObject result;
};

// One body served under several statuses and content types, so that these alone decide whether it
// comes out as a base64 image or as text.
const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001");

TEST_F(MCPTools, AnswersBecomeToolResults)
{
    // The status decides isError: 399 is still a success, 400 is not. An image results only from
    // wirloom_snapshot with status 200 and a content type other than JSON, whose name is matched
    // in any letter case; a 201 is given as text. The image type is cut at the semicolon and keeps
    // its case, so "Image/PNG; q=1" gives "Image/PNG", and a missing or non-image type becomes
    // image/png. In text, each byte that is not UTF-8 turns into one U+FFFD.
    const AnswerCase cases[] = {
        { "200 JSON", "wirloom_state",
            { 200, "application/json; charset=utf-8", R"({"app":"Wirloom"})" },
            textResult(R"({"app":"Wirloom"})", false) },
        { "404 JSON error", "wirloom_state",
            { 404, "application/json", R"({"error":"not found: /v1/state"})" },
            textResult(R"({"error":"not found: /v1/state"})", true) },
        { "399", "wirloom_presets", { 399, "text/plain", "odd" }, textResult("odd", false) },
        { "400", "wirloom_presets", { 400, "text/plain", "bad" }, textResult("bad", true) },
        { "500", "wirloom_routes", { 500, "application/json", R"({"error":"x"})" },
            textResult(R"({"error":"x"})", true) },
        { "empty body", "wirloom_routes", { 200, std::nullopt, "" }, textResult("", false) },
        { "not UTF-8", "wirloom_state", { 200, "text/plain", "caf\xE9 ok \xFF" },
            textResult(QStringLiteral("caf\uFFFD ok \uFFFD"), false) },
        { "alias refused", "wirloom_devices",
            { 400, "application/json",
                R"({"error":"provide alias_device/alias or from_device/to_device"})" },
            textResult(
                R"({"error":"provide alias_device/alias or from_device/to_device"})", true) },
        { "PNG", "wirloom_snapshot", { 200, "image/png", png }, imageResult(png, "image/png") },
        { "image type with parameters", "wirloom_snapshot", { 200, "Image/PNG; q=1", png },
            imageResult(png, "Image/PNG") },
        { "no content type", "wirloom_snapshot", { 200, std::nullopt, png },
            imageResult(png, "image/png") },
        { "other content type", "wirloom_snapshot", { 200, "application/octet-stream", png },
            imageResult(png, "image/png") },
        { "snapshot answered with JSON", "wirloom_snapshot",
            { 200, "application/JSON", R"({"a":1})" }, textResult(R"({"a":1})", false) },
        { "snapshot failed", "wirloom_snapshot",
            { 500, "application/json; charset=utf-8", R"({"error":"snapshot failed"})" },
            textResult(R"({"error":"snapshot failed"})", true) },
        { "snapshot 201", "wirloom_snapshot", { 201, "image/png", png },
            textResult(QString::fromUtf8(png), false) },
    };
    for (const AnswerCase &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        api.setAnswer(testCase.answer);
        // The alias makes this call the POST that the refused answer belongs to; without arguments
        // the tool would send a GET.
        const QJsonObject arguments = QString(testCase.tool) == "wirloom_devices"
            ? QJsonObject { { "alias", "x" } }
            : QJsonObject {};
        EXPECT_EQ(mcp.callTool(testCase.tool, arguments), testCase.result);
    }
}

// Answers framed otherwise than with Content-Length, and answers that are no HTTP at all.
TEST_F(MCPTools, ReadsEveryHTTPFramingAndRefusesWhatIsNotHTTP)
{
    const QString unreachable = unreachableText(api.port());
    // A body without a length runs until the connection closes. Chunks are joined and their
    // extensions ignored: 4 bytes "PNG1" and 3 bytes "234" give "PNG1234". With a length of 2,
    // "{}tail" is cut to "{}". A body that ends early, such as 3 bytes of an announced 10, is not
    // passed on in part: the whole answer counts as unreachable, like one that is not HTTP.
    const struct {
        const char *label;
        QByteArray raw;
        QJsonObject result;
    } cases[] = {
        { "read to the end", "HTTP/1.1 200 OK\r\ncontent-type: image/jpeg\r\n\r\nJPEG",
            imageResult("JPEG", "image/jpeg") },
        { "chunked",
            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n"
            "4\r\nPNG1\r\n3;ext=1\r\n234\r\n0\r\n\r\n",
            imageResult("PNG1234", "image/png") },
        { "bytes beyond the length", "HTTP/1.0 404 Not Found\r\nContent-Length: 2\r\n\r\n{}tail",
            textResult("{}", true) },
        { "closed without answer", "", textResult(unreachable, true) },
        { "not HTTP", "hello\r\n\r\nworld", textResult(unreachable, true) },
        { "status not a number", "HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n",
            textResult(unreachable, true) },
        { "body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
            textResult(unreachable, true) },
        { "chunked cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc",
            textResult(unreachable, true) },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        api.setRawAnswer(testCase.raw);
        // The snapshot tool serves for every case because it can return both kinds of result, an
        // image on success and text on an error.
        EXPECT_EQ(mcp.callTool("wirloom_snapshot"), testCase.result);
    }
}

// A failed call must not end the child or upset its replies: the same process then answers a ping,
// sent here without a jsonrpc member, and reports the next failed call in the same way.
TEST(MCPUnreachable, ReportsTheBaseURLAndKeepsAnswering)
{
    const quint16 port = closedLoopbackPort();
    MCPProcess mcp { QString::number(port) };
    ASSERT_TRUE(mcp.start());
    EXPECT_EQ(mcp.callTool("wirloom_state"), textResult(unreachableText(port), true));
    EXPECT_EQ(mcp.request(json(R"({"id":"after","method":"ping"})")),
        json(R"({"jsonrpc":"2.0","id":"after","result":{}})"));
    EXPECT_EQ(mcp.callTool("wirloom_snapshot", { { "view", "help" } }),
        textResult(unreachableText(port), true));
    ASSERT_TRUE(mcp.closeInputAndWait());
    EXPECT_EQ(mcp.process().exitCode(), 0);
    EXPECT_EQ(mcp.errorOutput(), QByteArray());
}

// A port that forms no valid URL sends nothing and says which path could not be requested.
TEST(MCPUnreachable, PortOutsideTheURLRangeIsABadPath)
{
    // Each port needs its own child, since the port is handed over when the process object is
    // made. The expected text shows the path already encoded, with "a b" as a%20b.
    for (const char *port : { "70000", "-1", "9223372036854775807" }) {
        SCOPED_TRACE(port);
        MCPProcess mcp { QString(port) };
        ASSERT_TRUE(mcp.start());
        EXPECT_EQ(mcp.callTool("wirloom_oscquery", { { "query", "a b" } }),
            textResult("bad path /v1/oscquery?q=a%20b", true));
        ASSERT_TRUE(mcp.closeInputAndWait());
    }
}

} // namespace
