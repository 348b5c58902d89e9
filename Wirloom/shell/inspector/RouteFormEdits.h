#pragma once

#include "model/ConnectionRoute.h"

#include <QString>
#include <optional>

// What the route details form does to a route, without a widget. Each edit changes the route it is
// given in place; the form applies it to the document's route with the form's id as it is then.
namespace RouteFormEdits {
// The new kind, and the primary input range set to the kind's: 0…127 for MIDI controls, notes and
// program changes, 0…1 for every other kind. The rest of the source stays.
void switchKind(ConnectionRoute &route, SourceKind kind);

// A whole decimal number as typed: an optional sign and digits only, within 64 bits. Anything
// else (blanks, letters, the empty text) reads as nothing.
std::optional<qint64> parseWholeNumber(const QString &text);
// The channel as committed: 0…16, 0 being any channel.
std::optional<int> channelFromText(const QString &text);
// The MIDI number as committed: every negative value is -1 (any number), at most 127.
std::optional<int> numberFromText(const QString &text);

// A path picked in an OSC source's field: the address, and for a catalog channel its kind and
// input range as well.
void pickSourcePath(ConnectionRoute &route, const QString &path);

// Appends a copy of the primary destination with an id of its own.
void addFanOutDestination(ConnectionRoute &route);
} // namespace RouteFormEdits
