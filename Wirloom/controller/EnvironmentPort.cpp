/*
 * Turns an environment variable's text into a port number, digit by digit, and falls back to the
 * caller's port when the text does not parse.
 */
#include "EnvironmentPort.h"

#include <QtGlobal>

std::optional<quint16> parseEnvironmentPort(const QString &text)
{
    qsizetype position = 0;
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        position = 1;
    }
    if (position >= text.size())
        return std::nullopt;
    quint32 value = 0;
    for (; position < text.size(); ++position) {
        const QChar character = text.at(position);
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
        // Checked after each digit, so value cannot overflow however long the text is: "65536"
        // reaches 6553, then 65536, and is refused, while leading zeros pass.
        value = value * 10 + static_cast<quint32>(character.unicode() - '0');
        if (value > 65535)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return static_cast<quint16>(value);
}

quint16 environmentPort(const char *variable, quint16 fallback)
{
    if (!qEnvironmentVariableIsSet(variable))
        return fallback;
    return parseEnvironmentPort(qEnvironmentVariable(variable)).value_or(fallback);
}
