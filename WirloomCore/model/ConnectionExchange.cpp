/*
 * Supplies the table that gives each traffic direction its raw text and labels, which are the same
 * in both languages, for use through Vocabulary::entries().
 */
#include "ConnectionExchange.h"

namespace {
using Direction = ConnectionExchange::Direction;

constexpr VocabularyEntry<Direction> directionEntries[] = {
    { Direction::incomingMIDI, "MIDI IN", "MIDI IN", "MIDI IN" },
    { Direction::incomingOSC, "OSC IN", "OSC IN", "OSC IN" },
    { Direction::outgoingOSC, "OSC OUT", "OSC OUT", "OSC OUT" },
    { Direction::presetRecall, "PRESET", "PRESET", "PRESET" },
};
} // namespace

std::span<const VocabularyEntry<Direction>> Vocabulary<Direction>::entries()
{
    return directionEntries;
}
