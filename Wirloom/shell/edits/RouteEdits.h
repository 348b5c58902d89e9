#pragma once

#include "model/ConnectionDocument.h"
#include "model/ConnectionRoute.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// The rules of editing a route as a whole and the routes of a document, shared by the route
// details form, the routes table's rows, the inputs sheet and the view model's commands. Each
// edit changes what it is given in place.
// An in-place change of one route, handed by whoever edits it to whoever holds the route.
using RouteMutation = std::function<void(ConnectionRoute &)>;

namespace RouteEdits {
// Runs the mutation on the document's route with that id; false, and nothing changed, when the
// document has none.
bool updateRoute(ConnectionDocument &document, const QUuid &routeID, const RouteMutation &mutation);
// Removes the document's route with that id; false when there is none.
bool removeRoute(ConnectionDocument &document, const QUuid &routeID);

// The new kind, and the primary input range set to the kind's: 0…127 for MIDI controls, notes and
// program changes, 0…1 for every other kind. The rest of the source stays.
void switchKind(ConnectionRoute &route, SourceKind kind);

// The channel as committed: 0…16, 0 being any channel; none when the text is no whole number.
std::optional<int> channelFromText(const QString &text);
// The MIDI number as committed: every negative value is -1 (any number), at most 127.
std::optional<int> numberFromText(const QString &text);

// A path picked in an OSC source's field: the address, and for a catalog channel its kind and
// input range as well.
void pickSourcePath(ConnectionRoute &route, const QString &path);

// Appends a copy of the primary destination with an id of its own.
void addFanOutDestination(ConnectionRoute &route);

// The label's words without those starting with "#", joined by single spaces.
QString labelWithoutHashtags(const QString &label);
} // namespace RouteEdits
