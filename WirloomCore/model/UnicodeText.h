#pragma once

#include <QString>

// Text comparisons that treat canonically equivalent Unicode as equal and never depend on the
// process locale.
namespace UnicodeText {
// Unicode lower-case mapping, then composed form: equal keys mean equal texts ignoring case.
QString lowerKey(const QString &text);
// Case folding, then composed form, for "equal ignoring case".
QString foldedKey(const QString &text);
bool equalIgnoringCase(const QString &a, const QString &b);
} // namespace UnicodeText
