/*
 * Turns typed text into numbers in two steps: a pattern decides which shapes are accepted, then a
 * C-locale conversion and a range check decide whether the value counts. Any failure ends as an
 * empty optional, so callers have one case to handle.
 */
#include "SheetNumbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
std::optional<qlonglong> signedDigits(const QString &text, bool allowMinus)
{
    static const QRegularExpression withMinus(QRegularExpression::anchoredPattern(u"[+-]?[0-9]+"));
    static const QRegularExpression plusOnly(QRegularExpression::anchoredPattern(u"\\+?[0-9]+"));
    if (!(allowMinus ? withMinus : plusOnly).match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = QLocale::c().toLongLong(text, &ok);
    // Digits can match the pattern and still overflow 64 bits; ok is then false and the result is
    // none.
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<quint16> inPortRange(std::optional<qlonglong> value)
{
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    // The range check has to come before this cast, since 65536 would wrap to 0.
    return static_cast<quint16>(*value);
}

QString withoutBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

namespace SheetNumbers {
std::optional<int> integer(const QString &text)
{
    const std::optional<qlonglong> value = signedDigits(text, true);
    if (!value || *value < std::numeric_limits<int>::min()
        || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<double> real(const QString &text)
{
    QString decimal = text;
    // "1,5" reads as 1.5, while "1,000.5" becomes "1.000.5" and gives none.
    decimal.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(decimal, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<quint16> port(const QString &text)
{
    return inPortRange(signedDigits(text.trimmed(), false));
}

std::optional<quint16> preferencesPort(const QString &text)
{
    // A minus passes the pattern here, but "-80" is then refused by the range, so the result is
    // still none.
    return inPortRange(signedDigits(withoutBlanks(text), true));
}
} // namespace SheetNumbers
