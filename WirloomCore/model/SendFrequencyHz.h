#pragma once

#include "Vocabulary.h"

#include <QtGlobal>

// The highest rate at which a route may send. Each case's value is its rate in hertz, which is
// also its raw value.
enum class SendFrequencyHz {
    hz1 = 1,
    hz10 = 10,
    hz20 = 20,
    hz30 = 30,
    hz60 = 60,
    hz120 = 120,
    hz240 = 240
};

template <> struct Vocabulary<SendFrequencyHz> {
    static std::span<const VocabularyEntry<SendFrequencyHz>> entries();
};

template <> inline constexpr bool hasIntegerRawValue<SendFrequencyHz> = true;

inline int hertz(SendFrequencyHz rate)
{
    return static_cast<int>(rate);
}

double intervalSeconds(SendFrequencyHz rate);

namespace SendFrequencies {
// The case closest to `hz`; a tie keeps the lower rate. Any integer gives a case.
SendFrequencyHz nearest(qint64 hz);
} // namespace SendFrequencies
