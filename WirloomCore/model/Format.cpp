#include "Format.h"

#include "Localization.h"

#include <charconv>
#include <cmath>

namespace {
// printf-style fixed notation as in the "C" locale, whatever the process locale is.
QString fixed(double value, int decimals)
{
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
} // namespace

namespace Format {
QString number(double value)
{
    const double rounded = std::round(value);
    // 2^63: beyond it the rounded value has no 64-bit integer form.
    static constexpr double integerLimit = 9223372036854775808.0;
    if (std::abs(rounded - value) < 1e-5) {
        if (std::abs(rounded) < integerLimit)
            return QString::number(static_cast<qint64>(rounded));
        return fixed(rounded, 0);
    }
    QString text = fixed(value, std::abs(value) < 1.0 ? 2 : 1);
    if (!Localization::isEnglish())
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}
} // namespace Format
