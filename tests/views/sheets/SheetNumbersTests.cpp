/*
 * Feeds small tables of typed text to the integer, real and port readers of SheetNumbers and
 * compares each result with the value in its row. An empty optional stands for text the reader
 * must refuse. Rows use EXPECT_EQ and stream their raw text, so a wrong row names itself and the
 * rest still run.
 */
#include "views/sheets/SheetNumbers.h"

#include <gtest/gtest.h>

// What the sheets read from typed text, whatever the process locale; the sheets' own tests show
// the fallbacks through their fields.

TEST(SheetNumbers, IntegersAreASignAndDigitsThatFit)
{
    // 2147483647 is the largest 32-bit int and is accepted; 2147483648, one more, must come back
    // empty and not wrapped.
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[]
        = { { "12", 12 }, { "+7", 7 }, { "-3", -3 }, { "", std::nullopt }, { "1.5", std::nullopt },
              { " 1", std::nullopt }, { "1e2", std::nullopt }, { "2147483647", 2147483647 },
              { "2147483648", std::nullopt }, { "99999999999999999999", std::nullopt } };
    for (const auto &row : cases)
        EXPECT_EQ(SheetNumbers::integer(QString::fromUtf8(row.text)), row.value) << row.text;
}

TEST(SheetNumbers, RealsTakeACommaAndOnlyFiniteValues)
{
    // 1e999 is beyond the range of a double, so it is refused just like a typed inf.
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = { { "0,5", 0.5 }, { "-12.25", -12.25 }, { "1e3", 1000.0 }, { "abc", std::nullopt },
        { "nan", std::nullopt }, { "inf", std::nullopt }, { "-inf", std::nullopt },
        { "1e999", std::nullopt }, { "", std::nullopt } };
    for (const auto &row : cases)
        EXPECT_EQ(SheetNumbers::real(QString::fromUtf8(row.text)), row.value) << row.text;
}

TEST(SheetNumbers, PortsAreOneTo65535)
{
    const struct {
        const char *text;
        std::optional<quint16> port;
        // Differs from port in one row: a trailing newline gives 9000 there and nothing here.
        std::optional<quint16> preferencesPort;
    } cases[] = {
        { "9000", 9000, 9000 },
        { " 9000 ", 9000, 9000 },
        { "\t9000", 9000, 9000 },
        { "+9000", 9000, 9000 },
        { "9000\n", 9000, std::nullopt },
        { "90 00", std::nullopt, std::nullopt },
        { "-1", std::nullopt, std::nullopt },
        { "0", std::nullopt, std::nullopt },
        { "65535", 65535, 65535 },
        { "65536", std::nullopt, std::nullopt },
        { "70000", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { "abc", std::nullopt, std::nullopt },
    };
    for (const auto &row : cases) {
        EXPECT_EQ(SheetNumbers::port(QString::fromUtf8(row.text)), row.port) << row.text;
        EXPECT_EQ(SheetNumbers::preferencesPort(QString::fromUtf8(row.text)), row.preferencesPort)
            << row.text;
    }
}
