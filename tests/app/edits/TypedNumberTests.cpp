/*
 * Feeds literal texts to the TypedNumber parsers and compares each optional result: a value when
 * the whole text reads as a number, std::nullopt when it does not. Two decimal readers are told
 * apart, a strict one that refuses blanks and one that forgives them around the number, and the
 * integer and port readers add limits of their own. The cases sit in tables walked by one loop,
 * with the text attached to a failure, so a new rule is added as a new row.
 */
#include "shell/edits/TypedNumber.h"

#include <QList>
#include <gtest/gtest.h>

// What every field reads from typed text, whatever the process locale; the fields' own tests
// show what each does with a text that does not read.

// An output bound typed in the inspector's card.
TEST(TypedDecimal, ParsesWholeFiniteNumbersWithEitherDecimalMark)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    // "1e999" is well formed but overflows a double, so it reads as nothing and not as infinity.
    // "1,5,0" fails because one decimal mark is the limit.
    const Case cases[] = { { "0,5", 0.5 }, { "0.5", 0.5 }, { "-12", -12.0 }, { "1e3", 1000.0 },
        { " 1", std::nullopt }, { "1 ", std::nullopt }, { "", std::nullopt },
        { "abc", std::nullopt }, { "nan", std::nullopt }, { "inf", std::nullopt },
        { "-inf", std::nullopt }, { "1e999", std::nullopt }, { "1,5,0", std::nullopt } };
    for (const Case &c : cases)
        EXPECT_EQ(TypedNumber::decimal(QString::fromUtf8(c.text)), c.value) << c.text;
}

// A range bound typed in the inputs sheet's Action card.
TEST(TypedDecimal, OnlyFiniteNumbersAreRead)
{
    // One leading sign is taken, so "+2" is 2, while "+-1" is refused instead of being read as -1.
    const std::pair<const char *, std::optional<double>> cases[] = {
        { "0,25", 0.25 },
        { "-3.5", -3.5 },
        { "+2", 2.0 },
        { "1e3", 1000.0 },
        { "inf", std::nullopt },
        { "nan", std::nullopt },
        { "1e999", std::nullopt },
        { "", std::nullopt },
        { "loud", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "+-1", std::nullopt },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TypedNumber::decimal(QString::fromUtf8(text)), expected) << text;
}

// A bound typed in a row of the routes table, where blanks around it are forgiven.
TEST(TypedDecimal, WithinBlanksTakesDecimalsOnly)
{
    struct Case {
        QString text;
        std::optional<double> value;
    };
    // Blanks here are spaces and tabs at the ends: "\t-2.5e2" gives -250, but "1\n" and "1 2" give
    // nothing. Digits on one side of the mark are enough ("+.25", "3."). The hexadecimal texts are
    // listed because C's strtod would read them as 16 and 8.
    const QList<Case> cases {
        { " 0,5 ", 0.5 },
        { "\t-2.5e2", -250.0 },
        { "+.25", 0.25 },
        { "3.", 3.0 },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "1,2,3", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "-infinity", std::nullopt },
        { "1e999", std::nullopt },
        { "0x10", std::nullopt },
        { "0x1p3", std::nullopt },
        { "1\n", std::nullopt },
        { "1 2", std::nullopt },
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.text.toStdString());
        EXPECT_EQ(TypedNumber::decimalWithinBlanks(testCase.text), testCase.value);
    }
}

TEST(TypedNumber, IntegersAreASignAndDigitsThatFit)
{
    // 2147483647 is the largest 32-bit int; one more must give nothing, not wrap to a negative
    // number. The twenty-digit text is too big even for 64 bits. "1e2" is refused although the
    // decimal readers take an exponent.
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[]
        = { { "12", 12 }, { "+7", 7 }, { "-3", -3 }, { "", std::nullopt }, { "1.5", std::nullopt },
              { " 1", std::nullopt }, { "1e2", std::nullopt }, { "2147483647", 2147483647 },
              { "2147483648", std::nullopt }, { "99999999999999999999", std::nullopt } };
    for (const auto &row : cases)
        EXPECT_EQ(TypedNumber::integer(QString::fromUtf8(row.text)), row.value) << row.text;
}

TEST(TypedDecimal, RealsTakeACommaAndOnlyFiniteValues)
{
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = { { "0,5", 0.5 }, { "-12.25", -12.25 }, { "1e3", 1000.0 }, { "abc", std::nullopt },
        { "nan", std::nullopt }, { "inf", std::nullopt }, { "-inf", std::nullopt },
        { "1e999", std::nullopt }, { "", std::nullopt } };
    for (const auto &row : cases)
        EXPECT_EQ(TypedNumber::decimalWithinBlanks(QString::fromUtf8(row.text)), row.value)
            << row.text;
}

TEST(TypedNumber, PortsAreOneTo65535)
{
    // Two expected columns, because the readers differ in one row: port takes a trailing line
    // break and preferencesPort does not. The rows above 65535 guard the narrowing to quint16,
    // where 65536 would become 0 and 70000 would become 4464.
    const struct {
        const char *text;
        std::optional<quint16> port;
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
        EXPECT_EQ(TypedNumber::port(QString::fromUtf8(row.text)), row.port) << row.text;
        EXPECT_EQ(TypedNumber::preferencesPort(QString::fromUtf8(row.text)), row.preferencesPort)
            << row.text;
    }
}
