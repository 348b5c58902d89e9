// The JSON-RPC line protocol of wirloom-mcp, spoken to the built program over its standard input
// and output. No request here reaches the API.
#include "FakeWirloomAPI.h"
#include "MCPProcess.h"
#include "QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Expected replies are compared as parsed objects, so member order and spacing do not matter. Text
// that does not parse gives an empty object, so a typing slip in an expected reply shows up as a
// mismatch.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Compared word for word with the answer to initialize, so a change to the program's text has to
// be made here too.
const QString instructions = QStringLiteral(
    "Controls Wirloom (MIDI & OSC to OSC/OSCQuery routing engine, replacing OSCulator and "
    "Millumin interactions). Use wirloom_state or wirloom_presets to inspect configurations and "
    "snapshots; trigger presets with wirloom_recall_preset; switch configurations with "
    "wirloom_switch_config; browse OSCQuery parameters with wirloom_oscquery; inspect visually "
    "with wirloom_snapshot.");

// Each test gets a fresh fixture and so its own child process; no state carries over from one test
// to the next. A failed start in SetUp keeps the test body from running.
class MCPProtocol : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mcp.start()); }

    // Standard output held only the replies read, and standard error stayed silent.
    void expectCleanEnd()
    {
        // The process has to end before the checks below: only then is its exit status final and
        // its output complete. An ASSERT that fails here leaves this helper only, not the test
        // that called it.
        ASSERT_TRUE(mcp.closeInputAndWait());
        EXPECT_EQ(mcp.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mcp.process().exitCode(), 0);
        // Any reply the test did not read is still buffered here, so a surplus answer fails the
        // test even when the replies that were read all matched.
        EXPECT_EQ(mcp.remainingOutput(), QByteArray());
        EXPECT_EQ(mcp.errorOutput(), QByteArray());
    }

    MCPProcess mcp { QString::number(closedLoopbackPort()) };
};

struct LineCase {
    const char *label;
    QByteArray line;
    const char *reply; // nullptr: the line gets no reply
};

// The id is null because none is taken from such a line. Valid JSON that is not an object, such as
// 42 or a batch, gets this same answer, and so does an overlong line.
const char *const parseError
    = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})";

// The rules behind the rows: a blank line is ignored, Unicode blanks included; anything that is
// not a JSON object is a parse error; an object without an id, or whose method is missing or not a
// string, gets no reply. An id is echoed with its type and value unchanged, and an explicit null
// counts as an id. The integer 9007199254740993 is 2^53 + 1, which a double would round to
// 9007199254740992, so that row fails if the id loses precision on its way through. A tool name
// that is missing or not a string is reported as an empty name.
const LineCase lineCases[] = {
    { "empty line", "", nullptr },
    { "blanks and tabs", " \t  \t", nullptr },
    { "unicode blanks", "\xC2\xA0\xE2\x80\xA8", nullptr },
    { "empty batch", "[]", parseError },
    { "batch", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", parseError },
    { "number", "42", parseError },
    { "string", R"("ping")", parseError },
    { "true", "true", parseError },
    { "null", "null", parseError },
    { "not json", "hello there", parseError },
    { "truncated object", R"({"id":1,"method":"ping")", parseError },
    { "invalid utf-8", "{\"id\":1,\"method\":\"p\xFFing\"}", parseError },
    { "initialized notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
        nullptr },
    { "known method without id", R"({"jsonrpc":"2.0","method":"tools/list"})", nullptr },
    { "unknown method without id", R"({"method":"frobnicate","params":{}})", nullptr },
    { "notification sent with an id",
        R"({"jsonrpc":"2.0","id":5,"method":"notifications/initialized"})",
        R"({"jsonrpc":"2.0","id":5,"error":{"code":-32601,"message":"method not found: notifications/initialized"}})" },
    { "id without method", R"({"jsonrpc":"2.0","id":6})", nullptr },
    { "numeric method", R"({"jsonrpc":"2.0","id":7,"method":7})", nullptr },
    { "string id", R"({"jsonrpc":"2.0","id":"abc","method":"ping"})",
        R"({"jsonrpc":"2.0","id":"abc","result":{}})" },
    { "integer id", R"({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})",
        R"({"jsonrpc":"2.0","id":9007199254740993,"result":{}})" },
    { "fractional id", R"({"jsonrpc":"2.0","id":-3.5,"method":"ping"})",
        R"({"jsonrpc":"2.0","id":-3.5,"result":{}})" },
    { "null id", R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
        R"({"jsonrpc":"2.0","id":null,"result":{}})" },
    { "object id", R"({"jsonrpc":"2.0","id":{"k":[1,"x"]},"method":"ping"})",
        R"({"jsonrpc":"2.0","id":{"k":[1,"x"]},"result":{}})" },
    { "boolean id", R"({"jsonrpc":"2.0","id":true,"method":"ping"})",
        R"({"jsonrpc":"2.0","id":true,"result":{}})" },
    { "no jsonrpc member", R"({"id":8,"method":"ping"})",
        R"({"jsonrpc":"2.0","id":8,"result":{}})" },
    { "other jsonrpc version", R"({"jsonrpc":"1.0","id":8,"method":"ping"})",
        R"({"jsonrpc":"2.0","id":8,"result":{}})" },
    { "surrounding blanks", " \t{\"id\":9,\"method\":\"ping\"}  \r",
        R"({"jsonrpc":"2.0","id":9,"result":{}})" },
    { "unknown method", R"({"jsonrpc":"2.0","id":10,"method":"resources/list"})",
        R"({"jsonrpc":"2.0","id":10,"error":{"code":-32601,"message":"method not found: resources/list"}})" },
    { "method compared exactly", R"({"jsonrpc":"2.0","id":11,"method":"Ping"})",
        R"({"jsonrpc":"2.0","id":11,"error":{"code":-32601,"message":"method not found: Ping"}})" },
    { "tools/call without name", R"({"jsonrpc":"2.0","id":12,"method":"tools/call"})",
        R"({"jsonrpc":"2.0","id":12,"error":{"code":-32602,"message":"unknown tool: "}})" },
    { "tools/call with numeric name",
        R"({"jsonrpc":"2.0","id":13,"method":"tools/call","params":{"name":42}})",
        R"({"jsonrpc":"2.0","id":13,"error":{"code":-32602,"message":"unknown tool: "}})" },
    { "tools/call with params not an object",
        R"({"jsonrpc":"2.0","id":14,"method":"tools/call","params":["wirloom_state"]})",
        R"({"jsonrpc":"2.0","id":14,"error":{"code":-32602,"message":"unknown tool: "}})" },
    { "tools/call of an unknown tool",
        R"({"jsonrpc":"2.0","id":15,"method":"tools/call","params":{"name":"wirloom_reboot"}})",
        R"({"jsonrpc":"2.0","id":15,"error":{"code":-32602,"message":"unknown tool: wirloom_reboot"}})" },
};

// Each line is followed by a ping: the first reply after a line that gets none is the ping's.
TEST_F(MCPProtocol, AnswersEachLineOrStaysSilent)
{
    int sentinel = 0;
    for (const LineCase &testCase : lineCases) {
        SCOPED_TRACE(testCase.label);
        // A new id for each row, sentinel-1 for the first, so a late reply to an earlier ping
        // cannot pass for this row's.
        const QString sentinelId = QStringLiteral("sentinel-%1").arg(++sentinel);
        mcp.sendLine(testCase.line);
        mcp.sendLine(QJsonDocument(QJsonObject { { "id", sentinelId }, { "method", "ping" } })
                         .toJson(QJsonDocument::Compact));
        if (testCase.reply) {
            const auto line = mcp.nextLine();
            // The optional is dereferenced below, so the test has to stop here when no line came.
            ASSERT_TRUE(line);
            EXPECT_EQ(QJsonDocument::fromJson(*line).object(), json(testCase.reply))
                << line->data();
        }
        // For a row that should stay silent, an unwanted reply would be read here in the ping's
        // place and its id would not match. For an answered row this shows that exactly one reply
        // came before the ping's.
        EXPECT_EQ(mcp.nextReply().value("id").toString(), sentinelId);
    }
    expectCleanEnd();
}

TEST_F(MCPProtocol, InitializeDescribesTheServer)
{
    const QJsonObject reply = mcp.request(json(
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})"));
    // The whole result is compared, so a member added to the server's answer fails the test as
    // surely as a missing one.
    const QJsonObject expected {
        { "protocolVersion", "2025-06-18" },
        { "capabilities", QJsonObject { { "tools", QJsonObject {} } } },
        { "serverInfo", QJsonObject { { "name", "wirloom" }, { "version", "1.0.0" } } },
        { "instructions", instructions },
    };
    EXPECT_EQ(reply.value("result").toObject(), expected);
    EXPECT_EQ(reply.value("id").toInt(), 1);
    expectCleanEnd();
}

TEST_F(MCPProtocol, NegotiatesTheProtocolVersion)
{
    // Three outcomes are covered: the versions 2025-11-25, 2025-06-18 and 2024-11-05 are echoed;
    // any other string, even an empty one, is answered with 2025-11-25; and a version that is
    // missing or not a string gets 2024-11-05. The last also holds when params is not an object
    // or, for the nullptr row, not sent at all.
    const struct {
        const char *params;
        const char *answered;
    } cases[] = {
        { R"({"protocolVersion":"2025-11-25"})", "2025-11-25" },
        { R"({"protocolVersion":"2025-06-18"})", "2025-06-18" },
        { R"({"protocolVersion":"2024-11-05"})", "2024-11-05" },
        { R"({"protocolVersion":"2025-03-26"})", "2025-11-25" },
        { R"({"protocolVersion":"2099-01-01"})", "2025-11-25" },
        { R"({"protocolVersion":""})", "2025-11-25" },
        { R"({"protocolVersion":20250618})", "2024-11-05" },
        { R"({"protocolVersion":null})", "2024-11-05" },
        { R"({})", "2024-11-05" },
        { R"("2025-06-18")", "2024-11-05" },
        { nullptr, "2024-11-05" },
    };
    // initialize may come any number of times.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.params ? testCase.params : "no params");
        QJsonObject message { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", "initialize" } };
        if (testCase.params) {
            // QJsonDocument parses only an object or an array at the top level, so the value is
            // wrapped in brackets and taken out again. The bare string "2025-06-18" becomes a
            // one-element array whose first element is that string; parsed alone it would be lost.
            message.insert("params",
                QJsonDocument::fromJson(QByteArray("[") + testCase.params + "]").array().first());
        }
        EXPECT_EQ(mcp.request(message).value("result").toObject().value("protocolVersion"),
            QString(testCase.answered));
    }
    expectCleanEnd();
}

// The tools as an assistant sees them: names, order, argument types and required members.
TEST_F(MCPProtocol, ListsTheTenToolsBeforeAnyHandshake)
{
    // Rows are matched to the listed tools by position, so their order is part of the check. The
    // order within required counts as well, while arguments is a sorted map and may be written in
    // any order.
    const struct {
        const char *name;
        QMap<QString, QString> arguments;
        QStringList required;
    } catalog[] = {
        { "wirloom_state", {}, {} },
        { "wirloom_presets", {}, {} },
        { "wirloom_recall_preset", { { "preset", "string" }, { "send_values", "boolean" } },
            { "preset" } },
        { "wirloom_switch_config", { { "config", "string" }, { "path", "string" } }, {} },
        { "wirloom_routes", {}, {} },
        { "wirloom_trigger_route", { { "route", "string" }, { "value", "number" } },
            { "route", "value" } },
        { "wirloom_upsert_route",
            { { "source_kind", "string" }, { "device", "string" }, { "channel", "integer" },
                { "number", "integer" }, { "osc_in", "string" }, { "target", "string" },
                { "address", "string" }, { "in_min", "number" }, { "in_max", "number" },
                { "cap", "boolean" }, { "out_min", "number" }, { "out_max", "number" },
                { "curve", "string" } },
            { "address" } },
        { "wirloom_oscquery", { { "query", "string" } }, {} },
        { "wirloom_devices",
            { { "from_device", "string" }, { "to_device", "string" }, { "alias_device", "string" },
                { "alias", "string" } },
            {} },
        { "wirloom_snapshot", { { "view", "string" } }, {} },
    };
    const QJsonObject reply
        = mcp.request(json(R"({"jsonrpc":"2.0","id":"l","method":"tools/list"})"));
    const QJsonObject result = reply.value("result").toObject();
    EXPECT_EQ(result.keys(), QStringList { "tools" });
    const QJsonArray tools = result.value("tools").toArray();
    // Stops the test on a different count, because the loop uses the same index for both lists and
    // would run past the end of the catalog if there were more tools than rows.
    ASSERT_EQ(tools.size(), std::size(catalog));
    for (qsizetype i = 0; i < tools.size(); ++i) {
        const QJsonObject tool = tools[i].toObject();
        SCOPED_TRACE(catalog[i].name);
        EXPECT_EQ(tool.keys(), (QStringList { "description", "inputSchema", "name" }));
        EXPECT_EQ(tool.value("name").toString(), catalog[i].name);
        EXPECT_FALSE(tool.value("description").toString().isEmpty());
        const QJsonObject schema = tool.value("inputSchema").toObject();
        EXPECT_EQ(schema.value("type").toString(), "object");
        // A tool without mandatory arguments must leave the member out altogether; an empty array
        // would fail here, as for wirloom_state.
        EXPECT_EQ(schema.contains("required"), !catalog[i].required.isEmpty());
        QStringList required;
        for (const QJsonValue &name : schema.value("required").toArray())
            required.append(name.toString());
        EXPECT_EQ(required, catalog[i].required);
        const QJsonObject properties = schema.value("properties").toObject();
        // Both sides give their keys sorted, so for wirloom_upsert_route address comes first on
        // each although source_kind is written first in the catalog.
        EXPECT_EQ(properties.keys(), catalog[i].arguments.keys());
        for (const QString &argument : properties.keys()) {
            const QJsonObject property = properties.value(argument).toObject();
            // Exactly these two members are allowed, so giving an argument a default or a list of
            // permitted values in the schema means changing this line.
            EXPECT_EQ(property.keys(), (QStringList { "description", "type" }))
                << argument.toStdString();
            EXPECT_EQ(property.value("type").toString(), catalog[i].arguments.value(argument));
        }
    }
    // Index 9 is wirloom_snapshot, the last row. Its description is pinned in full, while for the
    // other tools it only has to be non-empty.
    EXPECT_EQ(tools[9].toObject().value("description").toString(),
        "Renders the Wirloom window or a specific view/sheet ('routes', 'oscquery', "
        "'welcome', 'console', 'about', 'help', 'shortcuts', 'osc') as a PNG image.");
    expectCleanEnd();
}

// Replies are compact single lines that keep "/" and non-ASCII text as they are.
TEST_F(MCPProtocol, WritesCompactUtf8Lines)
{
    // In a raw string the backslashes reach the program as JSON escapes: it receives the id as
    // "café/" followed by a line feed, and the method as "nope/é".
    mcp.sendLine(R"({"id":"caf\u00e9/\n","method":"nope/\u00e9"})");
    const auto line = mcp.nextLine();
    ASSERT_TRUE(line);
    // Compared byte for byte, unlike the parsed comparisons elsewhere. The é comes back as the two
    // bytes C3 A9 and the slash has no backslash, but the line feed must be escaped again, since a
    // bare one would split the reply into two lines. Members stand in alphabetical order: error,
    // id, jsonrpc.
    EXPECT_EQ(*line,
        QByteArray(R"({"error":{"code":-32601,"message":"method not found: nope/)"
                   "\xC3\xA9\"},\"id\":\"caf\xC3\xA9/\\n\",\"jsonrpc\":\"2.0\"}"));
    expectCleanEnd();
}

// The peak resident memory of a running process, in bytes; 0 when unknown.
qint64 peakResidentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The value follows the six-character label and is given in kB: a line with 5120 kB yields
        // 5120 * 1024 = 5242880 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// A line with no end in sight gets a parse error once it is too long, while it still comes; its
// rest up to its line end is dropped unread, the program never holds much of it, and the next
// line is answered as usual.
TEST_F(MCPProtocol, OverlongLineGetsAParseErrorAndReadingResumesAfterIt)
{
    constexpr qint64 sentBytes = 64 * 1024 * 1024;
    const QByteArray chunk(1024 * 1024, 'x');
    // Opens a string that the padding fills, and sends no line end. With the closing part sent
    // further down, the line would be valid JSON, so the parse error can only come from its
    // length.
    mcp.sendRaw(R"({"jsonrpc":"2.0","id":1,"method":"ping","padding":")");
    for (qint64 sent = 0; sent < sentBytes; sent += chunk.size()) {
        mcp.process().write(chunk);
        // Waits until each 1 MiB chunk has gone into the pipe, so the data does not pile up in the
        // test's own buffer. If the program stopped reading, the wait would time out and fail the
        // test here.
        while (mcp.process().bytesToWrite() > 0)
            ASSERT_TRUE(mcp.process().waitForBytesWritten(10000));
    }
    // The line end has not been sent yet, so a reply at this point proves that the program did not
    // wait for it.
    const auto answer = mcp.nextLine();
    ASSERT_TRUE(answer);
    EXPECT_EQ(QJsonDocument::fromJson(*answer).object(), json(parseError));
    // Has to be read while the process is alive. Being a peak, it also counts memory that was used
    // and given back in the meantime.
    const qint64 peak = peakResidentBytes(mcp.process().processId());
    // Without this check an unknown peak, reported as 0, would pass the upper limit below, which
    // is 32 MiB for the 64 MiB sent.
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, sentBytes / 2) << "the line was held";

    // Ends the overlong line. If the program had begun a new line after its error, this tail would
    // draw a second parse error, which would then be read in place of the reply to id 2.
    mcp.sendLine(R"("}  )");
    mcp.sendLine(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
    EXPECT_EQ(mcp.nextReply(), json(R"({"jsonrpc":"2.0","id":2,"result":{}})"));
    expectCleanEnd();
}

TEST(MCPLifecycle, ClosedInputEndsWithStatusZeroAndNoOutput)
{
    MCPProcess mcp { QString::number(closedLoopbackPort()) };
    ASSERT_TRUE(mcp.start());
    ASSERT_TRUE(mcp.closeInputAndWait());
    EXPECT_EQ(mcp.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(mcp.process().exitCode(), 0);
    EXPECT_EQ(mcp.remainingOutput(), QByteArray());
    EXPECT_EQ(mcp.errorOutput(), QByteArray());
}

TEST(MCPLifecycle, AnswersALastLineWithoutLineEndThenExits)
{
    MCPProcess mcp { QString::number(closedLoopbackPort()) };
    ASSERT_TRUE(mcp.start());
    // The first line ends in a carriage return and a line feed, the second in nothing; only the
    // closing of the input marks its end.
    mcp.sendRaw("{\"id\":1,\"method\":\"ping\"}\r\n{\"id\":2,\"method\":\"ping\"}");
    ASSERT_TRUE(mcp.closeInputAndWait());
    EXPECT_EQ(mcp.process().exitCode(), 0);
    // Neither reply was read before the exit, so both are still in the buffer, in the order of
    // their requests.
    EXPECT_EQ(mcp.remainingOutput(),
        QByteArray("{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
                   "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n"));
}

// The reader of standard output is gone before the first reply: the write fails and the program
// ends with status 0, without waiting for the end of its input and without dying of SIGPIPE.
TEST(MCPLifecycle, BrokenPipeEndsWithStatusZero)
{
    MCPProcess mcp { QString::number(closedLoopbackPort()) };
    // The child's standard output becomes the write end of a new pipe whose only read end is
    // closed at once, so the first write finds no reader. Resetting SIGPIPE matters because an
    // ignored signal stays ignored across exec: inherited that way, it would hide a program that
    // does not deal with the signal itself.
    mcp.setChildSetup([] {
        int fds[2];
        if (::pipe(fds) == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
        }
        ::signal(SIGPIPE, SIG_DFL);
    });
    ASSERT_TRUE(mcp.start());
    mcp.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    // The input is deliberately left open, so the exit can only follow from the failed write and
    // not from the end of input.
    ASSERT_TRUE(mcp.waitForExit());
    // A process killed by SIGPIPE would be reported as CrashExit here.
    EXPECT_EQ(mcp.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(mcp.process().exitCode(), 0);
    EXPECT_EQ(mcp.errorOutput(), QByteArray());
}

} // namespace
