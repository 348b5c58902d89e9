/*
 * Supplies the labels of the permitted send rates, converts a rate to its period and snaps an
 * arbitrary integer to a permitted rate.
 */
#include "SendFrequencyHz.h"

#include <algorithm>

namespace {
constexpr VocabularyEntry<SendFrequencyHz> sendFrequencyEntries[] = {
    { SendFrequencyHz::hz1, "1", "1 Hz", "1 Hz" },
    { SendFrequencyHz::hz10, "10", "10 Hz", "10 Hz" },
    { SendFrequencyHz::hz20, "20", "20 Hz", "20 Hz" },
    { SendFrequencyHz::hz30, "30", "30 Hz", "30 Hz" },
    { SendFrequencyHz::hz60, "60", "60 Hz", "60 Hz" },
    { SendFrequencyHz::hz120, "120", "120 Hz", "120 Hz" },
    { SendFrequencyHz::hz240, "240", "240 Hz", "240 Hz" },
};
} // namespace

std::span<const VocabularyEntry<SendFrequencyHz>> Vocabulary<SendFrequencyHz>::entries()
{
    return sendFrequencyEntries;
}

double intervalSeconds(SendFrequencyHz rate)
{
    // The smallest enumerator is 1, so no listed rate divides by zero; 20 Hz gives 0.05 s.
    return 1.0 / hertz(rate);
}

namespace SendFrequencies {
SendFrequencyHz nearest(qint64 hz)
{
    // Beyond the table's ends the answer no longer changes, so clamping first keeps the
    // differences small whatever the input.
    const qint64 bounded = std::clamp<qint64>(hz, 0, 1000);
    SendFrequencyHz best = SendFrequencyHz::hz1;
    for (const SendFrequencyHz candidate : allCases<SendFrequencyHz>()) {
        // The strict comparison keeps the earlier candidate on a tie, so the lower rate wins as
        // long as allCases yields ascending rates. For 15, both 10 and 20 are 5 away and 10 stays.
        if (std::abs(hertz(candidate) - bounded) < std::abs(hertz(best) - bounded))
            best = candidate;
    }
    return best;
}
} // namespace SendFrequencies
