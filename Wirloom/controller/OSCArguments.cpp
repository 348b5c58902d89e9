/*
 * Tells infinities, NaN and numbers too large for a double from ordinary text, by parsing the
 * whole string.
 */
#include "OSCArguments.h"

#include <charconv>
#include <cmath>

namespace OSCArguments {
bool isNonFiniteNumber(const OSCCodec::Value &value)
{
    if (const auto *number = std::get_if<float>(&value.payload))
        return !std::isfinite(*number);
    const auto *text = std::get_if<QString>(&value.payload);
    if (!text)
        return false;
    QByteArray bytes = text->trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toLatin1();
    // from_chars takes no leading plus.
    if (bytes.startsWith('+') || bytes.startsWith('-'))
        bytes.remove(0, 1);
    double parsed = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, parsed);
    if (stop != end)
        return false;
    // Out of range covers both ends: 1e400 is too large and counts, 1e-400 is merely too small and
    // doesn't.
    if (error == std::errc::result_out_of_range)
        return !bytes.toLower().contains("e-");
    return error == std::errc() && !std::isfinite(parsed);
}
} // namespace OSCArguments
