#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How every field reads the number typed in it, whatever the process locale: nothing is
// validated while typing, and a text that does not read is left to the field to answer.
namespace TypedNumber {
// A decimal number: "," read as ".", then an optional sign, digits, a fraction and an exponent,
// the whole text and nothing else. Only a finite value counts: "nan", "inf", hexadecimal forms
// and overflowing texts give none, since a non-finite value could not be saved.
std::optional<double> decimal(const QString &text);
// The same with blanks (spaces and tabs, not line breaks) allowed around the number.
std::optional<double> decimalWithinBlanks(const QString &text);

// An optional sign and decimal digits, nothing else; none beyond 64 bits.
std::optional<qint64> whole(const QString &text);
// The same, none when the value does not fit an int.
std::optional<int> integer(const QString &text);

// A UDP or TCP port: the text without surrounding white space, an optional "+" and digits,
// 1…65535.
std::optional<quint16> port(const QString &text);
// A port typed in the preferences: blanks around an optional sign and digits; 1…65535.
std::optional<quint16> preferencesPort(const QString &text);
} // namespace TypedNumber
