#pragma once

#include <QString>
#include <optional>

// How the sheets read the numbers typed in their fields, whatever the process locale: nothing is
// validated while typing, and a text that does not read falls back to what each sheet says.
namespace SheetNumbers {
// An optional sign and decimal digits, nothing else; none when the value does not fit an int.
std::optional<int> integer(const QString &text);
// A floating-point number in the C locale, with "," read as "."; only finite values count.
std::optional<double> real(const QString &text);
// A UDP or TCP port: the text without surrounding white space, an optional "+" and digits,
// 1…65535.
std::optional<quint16> port(const QString &text);
// A port typed in the preferences: blanks (spaces and tabs, not line breaks) around an optional
// sign and digits; 1…65535.
std::optional<quint16> preferencesPort(const QString &text);
} // namespace SheetNumbers
