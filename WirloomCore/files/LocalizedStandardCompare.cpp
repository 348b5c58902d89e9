/*
 * Walks two texts in step, taking digit runs as whole numbers and everything else one case-folded
 * UTF-16 unit at a time, and lets the first difference decide.
 */
#include "LocalizedStandardCompare.h"

namespace {
bool isDigit(const QString &text, qsizetype index)
{
    return index < text.size() && text.at(index).isDigit();
}

// The digit run starting at `index`, without its leading zeros; `index` moves past the run.
QString digitRun(const QString &text, qsizetype &index)
{
    QString digits;
    while (isDigit(text, index)) {
        const int digit = text.at(index++).digitValue();
        if (!digits.isEmpty() || digit != 0)
            digits.append(QChar(u'0' + digit));
    }
    return digits;
}

int compareNumbers(const QString &left, const QString &right)
{
    // Without leading zeros the longer run is the larger number, so "10" follows "9" and no run is
    // too long to compare.
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}
} // namespace

int localizedStandardCompare(const QString &left, const QString &right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left, i) && isDigit(right, j)) {
            const int numbers = compareNumbers(digitRun(left, i), digitRun(right, j));
            if (numbers != 0)
                return numbers;
            // Equal runs may differ in length, as "007" and "7" do; digitRun has moved each index
            // past its own.
            continue;
        }
        const char16_t a = left.at(i++).toCaseFolded().unicode();
        const char16_t b = right.at(j++).toCaseFolded().unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (i < left.size())
        return 1;
    return j < right.size() ? -1 : 0;
}
