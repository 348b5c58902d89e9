/*
 * Turns typed text into numbers along two paths: decimals go through std::from_chars, whole
 * numbers and ports through a pattern check and toLongLong. The two port readers differ in the
 * white space they strip and in whether a minus passes the pattern, then share one range check.
 * Text that fails at any step gives an empty optional, so no caller has to tell 0 from a failure.
 */
#include "TypedNumber.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
QString withoutBlanks(const QString &text)
{
    const auto isBlank = [](QChar character) { return character == u' ' || character == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The pattern comes first because toLongLong by itself also accepts surrounding white space.
// "+007" gives 7, while 9223372036854775808 matches the pattern but overflows and gives none.
std::optional<qint64> signedDigits(const QString &text, bool allowMinus)
{
    static const QRegularExpression withMinus(QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"));
    static const QRegularExpression plusOnly(QRegularExpression::anchoredPattern(u"\\+?[0-9]+"));
    if (!(allowMinus ? withMinus : plusOnly).match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<quint16> inPortRange(std::optional<qint64> value)
{
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return static_cast<quint16>(*value);
}
} // namespace

namespace TypedNumber {
std::optional<double> decimal(const QString &text)
{
    // "1,5" becomes "1.5" and reads as 1.5; "1,000.5" becomes "1.000.5", where reading stops at
    // the second point, so it gives none. "+-5" keeps its plus and fails, since dropping it would
    // let the text pass as -5.
    QByteArray bytes = QString(text).replace(u',', u'.').toLatin1();
    // from_chars reads the C locale's form but for a leading "+", which a person types.
    if (bytes.startsWith('+') && !bytes.startsWith("+-"))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return std::nullopt;
    double value = 0.0;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    // The end pointer catches trailing text such as "5x", and isfinite catches "inf" and "nan",
    // which from_chars reads without an error.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> decimalWithinBlanks(const QString &text)
{
    return decimal(withoutBlanks(text));
}

std::optional<qint64> whole(const QString &text)
{
    return signedDigits(text, true);
}

std::optional<int> integer(const QString &text)
{
    const std::optional<qint64> value = whole(text);
    // Compared as 64-bit values before the cast, so 2147483648 gives none instead of wrapping to a
    // negative int.
    if (!value || *value < std::numeric_limits<int>::min()
        || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<quint16> port(const QString &text)
{
    return inPortRange(signedDigits(text.trimmed(), false));
}

std::optional<quint16> preferencesPort(const QString &text)
{
    return inPortRange(signedDigits(withoutBlanks(text), true));
}
} // namespace TypedNumber
