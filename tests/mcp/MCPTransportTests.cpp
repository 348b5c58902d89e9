// The proxy's pieces that need no child process: the API base URL and the transport's refusals.
#include "APIBaseURL.h"
#include "HTTPTransport.h"
#include "QtPrinters.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Anything that is not wholly an integer falls back to port 17970, spaces around the digits
// included. The limit is a signed 64-bit number: 9223372036854775807 is kept and one more falls
// back. The number is written anew, so "007" gives 7 and "-0" gives 0, but it is not held to the
// range of real ports.
TEST(APIBaseURL, ReadsThePortAsASignedDecimalInteger)
{
    const struct {
        const char *value; // nullptr: the variable is absent
        const char *base;
    } cases[] = {
        { nullptr, "http://127.0.0.1:17970" },
        { "", "http://127.0.0.1:17970" },
        { "18000", "http://127.0.0.1:18000" },
        { "+18000", "http://127.0.0.1:18000" },
        { "0", "http://127.0.0.1:0" },
        { "-0", "http://127.0.0.1:0" },
        { "-5", "http://127.0.0.1:-5" },
        { "99999", "http://127.0.0.1:99999" },
        { "007", "http://127.0.0.1:7" },
        { "9223372036854775807", "http://127.0.0.1:9223372036854775807" },
        { "9223372036854775808", "http://127.0.0.1:17970" },
        { " 18000", "http://127.0.0.1:17970" },
        { "18000 ", "http://127.0.0.1:17970" },
        { "18k", "http://127.0.0.1:17970" },
        { "0x10", "http://127.0.0.1:17970" },
        { "+", "http://127.0.0.1:17970" },
        { "1.5", "http://127.0.0.1:17970" },
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.value ? testCase.value : "absent");
        // Starts empty rather than as a copy of the system's, so the absent case holds whatever
        // the tester's shell has set.
        QProcessEnvironment environment;
        if (testCase.value)
            environment.insert("WIRLOOM_API_PORT", testCase.value);
        EXPECT_EQ(apiBaseURL(environment), QString(testCase.base));
    }
}

// The listener is never served, so the request is accepted by the system and never answered.
TEST(HTTPTransport, TimeOutIsUnreachable)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    // The short limit of 0.3 keeps the test quick, as it has to be waited out in full.
    const APIOutcome outcome = httpTransport(base, 0.3)("GET", "/v1/state", std::nullopt);
    // Stops here on a wrong outcome, because std::get would throw on it.
    ASSERT_TRUE(std::holds_alternative<ProxyError>(outcome));
    EXPECT_EQ(std::get<ProxyError>(outcome), ProxyError::unreachable(base));
}

TEST(HTTPTransport, PathThatFormsNoURLIsRefusedBeforeSending)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort());
    const APIOutcome outcome = httpTransport(base, 5)("GET", "/v1/a b\r\n", std::nullopt);
    ASSERT_TRUE(std::holds_alternative<ProxyError>(outcome));
    EXPECT_EQ(std::get<ProxyError>(outcome).description(), "bad path /v1/a b\r\n");
    // Looks for a pending connection without waiting; none means that the refusal came before any
    // connection was made.
    EXPECT_FALSE(listener.waitForNewConnection(0));
}

} // namespace
