#pragma once

#include <QString>
#include <optional>

// Reads a port number as the environment variables give it: decimal digits with an optional
// leading "+" or "-" ("-0" is 0), no blanks, at most 65535. Anything else gives no port.
std::optional<quint16> parseEnvironmentPort(const QString &text);

// The port named by an environment variable, or the fallback when it is unset or unreadable.
quint16 environmentPort(const char *variable, quint16 fallback);
