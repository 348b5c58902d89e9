/*
 * Builds comparison keys by changing case first and composing last, so a precomposed é and e plus
 * accent match.
 */
#include "UnicodeText.h"

namespace UnicodeText {
QString lowerKey(const QString &text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

QString foldedKey(const QString &text)
{
    return text.toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool equalIgnoringCase(const QString &a, const QString &b)
{
    return foldedKey(a) == foldedKey(b);
}
} // namespace UnicodeText
