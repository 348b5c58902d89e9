/*
 * Checks how a port number is read from text and from an environment variable, where unusable text
 * gives no port and an unusable variable gives the caller's fallback.
 */
#include "controller/EnvironmentPort.h"

#include <gtest/gtest.h>

TEST(EnvironmentPort, ReadsOnlyPlainDecimalSixteenBitNumbers)
{
    // The limit is the quint16 range: 65535 is the last value read and 65536 the first one
    // refused, rather than wrapped to 0.
    const struct {
        const char *text;
        std::optional<quint16> port;
    } cases[] = {
        { "9200", 9200 },
        { "0", 0 },
        { "+9200", 9200 },
        { "-0", 0 },
        { "65535", 65535 },
        { "007", 7 },
        { "65536", std::nullopt },
        { "70000", std::nullopt },
        { "-5", std::nullopt },
        { " 9200", std::nullopt },
        { "9200 ", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "-", std::nullopt },
        { "letters", std::nullopt },
        { "92a0", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "٣", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseEnvironmentPort(QString::fromUtf8(c.text)), c.port) << c.text;
}

TEST(EnvironmentPort, FallsBackWhenUnsetOrUnreadable)
{
    const char *name = "WIRLOOM_TEST_ENVIRONMENT_PORT";
    qunsetenv(name);
    EXPECT_EQ(environmentPort(name, 9170), 9170);
    // A variable set to nothing counts as unset, while the "0" below is a readable port and must
    // win over 9170.
    qputenv(name, "");
    EXPECT_EQ(environmentPort(name, 9170), 9170);
    qputenv(name, "9200");
    EXPECT_EQ(environmentPort(name, 9170), 9200);
    qputenv(name, "0");
    EXPECT_EQ(environmentPort(name, 9170), 0);
    qunsetenv(name);
}
