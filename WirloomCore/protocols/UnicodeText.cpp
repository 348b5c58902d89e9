/*
 * Makes keys for comparing text regardless of case, and counts characters as readers see them.
 */
#include "UnicodeText.h"

#include <QTextBoundaryFinder>

namespace UnicodeText {
QString lowerKey(const QString &text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

QString foldedKey(const QString &text)
{
    // Composed last, so "e" plus a combining accent and a ready-made "é" give equal keys.
    return text.toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool equalIgnoringCase(const QString &a, const QString &b)
{
    return foldedKey(a) == foldedKey(b);
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder returns -1 past the end, so empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
} // namespace UnicodeText
