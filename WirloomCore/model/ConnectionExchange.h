#pragma once

#include "Vocabulary.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// One line of the console log of traffic. Lives in memory only.
struct ConnectionExchange {
    enum class Direction { incomingMIDI, incomingOSC, outgoingOSC, presetRecall };

    QUuid id = QUuid::createUuid();
    QDateTime timestamp;
    Direction direction = Direction::incomingMIDI;
    // Where the traffic came from (device, sender).
    QString sourceLabel;
    // The OSC address or MIDI control concerned.
    QString addressOrControl;
    QString valueSummary;
    QString targetSummary;
    std::optional<QUuid> matchedRouteID;

    bool operator==(const ConnectionExchange &) const = default;
};

// The raw values are the texts "MIDI IN", "OSC IN", "OSC OUT" and "PRESET".
template <> struct Vocabulary<ConnectionExchange::Direction> {
    static std::span<const VocabularyEntry<ConnectionExchange::Direction>> entries();
};
