/*
 * Runs OSCQueryClient::fetchServer against a test HTTP server and checks the OSCQueryServer it
 * delivers. The tests set the replies on TestOSCQueryHTTPServer, and the local fetch helper turns
 * the callback into a return value by running the event loop until it has fired. The test server
 * also keeps the requests it received, so tests can check what was asked. A failed fetch still
 * delivers a result, with error set; an empty optional means that no callback came.
 */
#include "EventLoopWait.h"
#include "LocalPorts.h"
#include "TestOSCQueryHTTPServer.h"
#include "protocols/oscquery/MDNSHostTable.h"
#include "protocols/oscquery/OSCQueryClient.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Three parameters come out of this: /status is read-only (ACCESS 1) and /ch is an untyped
// container. Key 10 stands before 2, so /ch/2 has to be moved ahead by natural sorting.
const QByteArray sampleNamespace = R"({"FULL_PATH":"/","CONTENTS":{
    "ch":{"FULL_PATH":"/ch","CONTENTS":{
        "10":{"FULL_PATH":"/ch/10","TYPE":"f","RANGE":[{"MIN":0,"MAX":10}]},
        "2":{"FULL_PATH":"/ch/2","TYPE":"f","VALUE":[0.5]}}},
    "go":{"FULL_PATH":"/go","ACCESS":2,"DESCRIPTION":"Go"},
    "status":{"FULL_PATH":"/status","TYPE":"s","ACCESS":1}}})";

// Fetches and waits for the answer (generously: two requests may each take their time-out).
std::optional<OSCQueryServer> fetch(const QString &name, const QString &host, quint16 httpPort,
    std::optional<quint16> fallbackOSCPort = std::nullopt)
{
    // The callback writes to a local by reference. Should the wait run out first, context is
    // destroyed on return and fetchServer calls nothing after that, so no late answer reaches the
    // dead local.
    QObject context;
    std::optional<OSCQueryServer> result;
    OSCQueryClient::fetchServer(name, host, httpPort, fallbackOSCPort, &context,
        [&](const OSCQueryServer &server) { result = server; });
    waitUntil([&] { return result.has_value(); }, 15000);
    return result;
}

TEST(OSCQueryClient, FetchesHostInformationAndNamespace)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    server.hostInfo = R"({"NAME":"Bar","OSC_PORT":9000,"OSC_TRANSPORT":"UDP"})";
    server.namespaceBody = sampleNamespace;

    const auto fetched = fetch("Foo", "127.0.0.1", server.port());

    ASSERT_TRUE(fetched);
    // The server's own NAME wins over the announced one, while the id keeps the announced name
    // together with the HTTP host and port.
    EXPECT_EQ(fetched->name, "Bar");
    EXPECT_EQ(fetched->announcedName, "Foo");
    EXPECT_EQ(fetched->id, QStringLiteral("Foo|127.0.0.1:%1").arg(server.port()));
    EXPECT_EQ(fetched->httpHost, "127.0.0.1");
    EXPECT_EQ(fetched->httpPort, server.port());
    EXPECT_EQ(fetched->oscHost, "127.0.0.1");
    EXPECT_EQ(fetched->oscPort, 9000);
    EXPECT_FALSE(fetched->isSimulated);
    EXPECT_FALSE(fetched->error.has_value());
    ASSERT_EQ(fetched->parameters.size(), 3);
    EXPECT_EQ(fetched->parameters[0].path, "/ch/2");
    EXPECT_EQ(fetched->parameters[0].currentValue, 0.5);
    EXPECT_EQ(fetched->parameters[1].path, "/ch/10");
    EXPECT_EQ(fetched->parameters[1].max, 10.0);
    EXPECT_EQ(fetched->parameters[2].path, "/go");

    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[0].startsWith("GET /?HOST_INFO HTTP/1.1\r\n"));
    EXPECT_TRUE(server.requests[1].startsWith("GET / HTTP/1.1\r\n"));
}

struct HostInfoCase {
    const char *hostInfo;
    std::optional<quint16> fallback;
    const char *oscHost;
    int oscPort; // -1: the HTTP port
};

TEST(OSCQueryClient, HostInformationDecidesWhereOSCGoes)
{
    const HostInfoCase cases[] = {
        { R"({"OSC_IP":"0.0.0.0","OSC_PORT":9000})", std::nullopt, "127.0.0.1", 9000 },
        { R"({"OSC_IP":"192.168.1.20"})", 7000, "192.168.1.20", 7000 },
        { R"({"OSC_IP":""})", std::nullopt, "127.0.0.1", -1 },
        { R"({"OSC_PORT":70000})", 7000, "127.0.0.1", 65535 },
        { R"({"OSC_PORT":0})", 7000, "127.0.0.1", 7000 },
        { R"({"OSC_PORT":-5})", std::nullopt, "127.0.0.1", -1 },
        { R"({"NAME":""})", 7000, "127.0.0.1", 7000 },
        { "<html>no</html>", 7000, "127.0.0.1", 7000 },
    };
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    for (const HostInfoCase &c : cases) {
        server.hostInfo = c.hostInfo;
        const auto fetched = fetch("Foo", "127.0.0.1", server.port(), c.fallback);
        ASSERT_TRUE(fetched) << c.hostInfo;
        EXPECT_EQ(fetched->name, "Foo") << c.hostInfo;
        EXPECT_EQ(fetched->oscHost, c.oscHost) << c.hostInfo;
        EXPECT_EQ(fetched->oscPort, c.oscPort < 0 ? server.port() : c.oscPort) << c.hostInfo;
    }
}

TEST(OSCQueryClient, NamespaceThatIsNoJSONGivesNoParametersAndNoError)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    // A 404 page is still a complete answer, so it gives an empty parameter list and leaves error
    // unset.
    server.namespaceStatus = "404 Not Found";
    server.namespaceBody = "<html><body>Not Found</body></html>";

    const auto fetched = fetch("Foo", "127.0.0.1", server.port());

    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->parameters.isEmpty());
    EXPECT_FALSE(fetched->error.has_value());
}

TEST(OSCQueryClient, ServerThatNeverAnswersGivesAnErrorWithinTheTimeOuts)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    server.silent = true;

    const auto fetched = fetch("Mute", "127.0.0.1", server.port(), 7000);

    ASSERT_TRUE(fetched) << "no answer within two request time-outs";
    EXPECT_TRUE(fetched->parameters.isEmpty());
    ASSERT_TRUE(fetched->error.has_value());
    EXPECT_FALSE(fetched->error->isEmpty());
    EXPECT_EQ(fetched->name, "Mute");
    EXPECT_EQ(fetched->oscPort, 7000);
}

TEST(OSCQueryClient, RefusedConnectionGivesAnError)
{
    const quint16 closedPort = freeTcpPort();
    const auto fetched = fetch("Gone", "127.0.0.1", closedPort);
    ASSERT_TRUE(fetched);
    ASSERT_TRUE(fetched->error.has_value());
    EXPECT_FALSE(fetched->error->isEmpty());
}

TEST(OSCQueryClient, OversizedNamespaceCountsAsAFailedFetch)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    // The body is well-formed JSON with 9 * 1024 * 1024 = 9437184 filler bytes, so its size alone
    // makes this fetch fail.
    server.namespaceBody
        = R"({"DESCRIPTION":")" + QByteArray(9 * 1024 * 1024, 'x') + R"(","CONTENTS":{}})";

    const auto fetched = fetch("Big", "127.0.0.1", server.port());

    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->parameters.isEmpty());
    EXPECT_TRUE(fetched->error.has_value());
}

TEST(OSCQueryClient, LocalHostNamesAreLookedUpInTheDiscoveryTable)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    server.namespaceBody = sampleNamespace;
    const QString host = QStringLiteral("wirloom-fetch-test.local");
    // The table is filled by hand here, in place of a discovery. The name, not the address found
    // for it, goes into oscHost and the Host header.
    MDNSHostTable::record(host, QHostAddress::LocalHost);

    const auto fetched = fetch("Studio", host, server.port());

    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->error.has_value()) << fetched->error->toStdString();
    EXPECT_EQ(fetched->parameters.size(), 3);
    EXPECT_EQ(fetched->oscHost, host);
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_TRUE(server.requests[0].contains(
        "\r\nHost: " + host.toUtf8() + ':' + QByteArray::number(server.port())));
}

TEST(OSCQueryClient, NothingIsCalledOnceTheContextIsGone)
{
    TestOSCQueryHTTPServer server;
    ASSERT_TRUE(server.listen());
    server.silent = true;
    bool called = false;
    {
        QObject context;
        OSCQueryClient::fetchServer("Foo", "127.0.0.1", server.port(), std::nullopt, &context,
            [&](const OSCQueryServer &) { called = true; });
        // Waiting for the request puts the destruction of context in the middle of a fetch;
        // without it the block could end before the fetch had reached the server.
        waitUntil([&] { return !server.requests.isEmpty(); }, 5000);
    }
    server.silent = false;
    // The condition never holds, so this just runs the event loop for 300 ms and gives a stray
    // callback time to show up.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(called);
}

} // namespace
