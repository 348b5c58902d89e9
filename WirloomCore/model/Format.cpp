#include "Format.h"

#include "Localization.h"

#include <cmath>

namespace Format {
QString number(double value)
{
    const double rounded = std::round(value);
    // 2^63: beyond it the rounded value has no 64-bit integer form.
    static constexpr double integerLimit = 9223372036854775808.0;
    if (std::abs(rounded - value) < 1e-5) {
        if (std::abs(rounded) < integerLimit)
            return QString::number(static_cast<qint64>(rounded));
        return QString::number(rounded, 'f', 0);
    }
    // QString::number always writes the C locale's decimal point, unlike printf.
    QString text = QString::number(value, 'f', std::abs(value) < 1.0 ? 2 : 1);
    if (!Localization::isEnglish())
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}
} // namespace Format
