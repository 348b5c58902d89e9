/*
 * Converts between MIDI note numbers and names, with octave -1 starting at note 0. Parsing reads a
 * letter, an optional accidental and an octave, then checks the combined number against 0…127.
 */
#include "MIDINoteNaming.h"

#include "Graphemes.h"

#include <algorithm>

namespace {
const char *const sharpNames[]
    = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

std::optional<int> pitchClass(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return std::nullopt;
    }
}

// A decimal integer with an optional sign; short enough that it cannot overflow.
std::optional<int> octave(const QString &text)
{
    static constexpr qsizetype longestOctave = 3;
    const QString digits = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))
        ? text.mid(1)
        : text;
    if (digits.isEmpty() || digits.size() > longestOctave)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int value = digits.toInt();
    return text.startsWith(QLatin1Char('-')) ? -value : value;
}
} // namespace

namespace MIDINoteNaming {
QString name(int pitch)
{
    const int bounded = std::clamp(pitch, 0, 127);
    // For 60, 60 % 12 = 0 gives "C" and 60 / 12 - 1 gives 4, so "C4".
    return QString::fromLatin1(sharpNames[bounded % 12]) + QString::number(bounded / 12 - 1);
}

std::optional<int> pitch(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Two graphemes guarantee that at(0) and at(1) below exist; four leave room for "C#-1".
    const qsizetype length = graphemeCount(trimmed);
    if (length < 2 || length > 4)
        return std::nullopt;
    const auto base = pitchClass(trimmed.at(0));
    if (!base)
        return std::nullopt;
    int accidental = 0;
    qsizetype rest = 1;
    // The first letter is already taken, so "b4" is B4, while "bb4" is B flat 4, or 70.
    const QChar second = trimmed.at(1);
    if (second == QLatin1Char('#') || second == QChar(0x266F)) {
        accidental = 1;
        rest = 2;
    } else if (second == QLatin1Char('b') || second == QChar(0x266D)) {
        accidental = -1;
        rest = 2;
    }
    const auto octaveNumber = octave(trimmed.mid(rest));
    if (!octaveNumber)
        return std::nullopt;
    // "Cb4" gives (4 + 1) * 12 + 0 - 1 = 59, the same note as "B3". The range test comes after the
    // accidental: "G9" is 127 and passes, "G#9" and "Cb-1" fall outside.
    const int result = (*octaveNumber + 1) * 12 + *base + accidental;
    if (result < 0 || result > 127)
        return std::nullopt;
    return result;
}
} // namespace MIDINoteNaming
