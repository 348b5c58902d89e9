#pragma once

#include "RouteSortMode.h"
#include "SidebarFilter.h"
#include "model/ConnectionDocument.h"
#include "protocols/midi/MIDIDeviceDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

// The header of a section of the route list.
struct DestinationSectionTitle {
    // The short label in the header's badge.
    QString badge;
    QString title;
    // May be empty.
    QString subtitle;
    // The reserved section of the light preset routes.
    bool isPreset = false;

    bool operator==(const DestinationSectionTitle &) const = default;
};

// How the main window shows a document's routes: which pass the sidebar filter and the search,
// in which order, grouped under which section. Pure functions of their arguments.
namespace RouteListPresentation {
// `devices` are the known MIDI devices: a device filter also admits routes that name the
// filtered device by its name.
bool passesFilter(const SidebarFilter &filter, const ConnectionRoute &route,
    const QList<MIDIDeviceDescriptor> &devices);

// The words of a search text: trimmed, normalised (NFC), lower-cased and split at blanks.
QStringList searchWords(const QString &searchText);
// Every word occurs in the route's searchable text: its source's path, title and device, its
// primary destination's address and memo, its label and the primary target's title. Device
// aliases and further destinations are not searched.
bool matchesSearch(
    const QStringList &words, const ConnectionRoute &route, const ConnectionDocument &document);

// The routes that pass the filter and the search, in a stable sort by `sortMode`.
QList<ConnectionRoute> visibleRoutes(const ConnectionDocument &document,
    const SidebarFilter &filter, const QString &searchText, RouteSortMode sortMode,
    const QList<MIDIDeviceDescriptor> &devices);

// Groups and orders routes by destination: "99_reglagelum" for the light preset routes,
// "90_other" without a known target, else the target's index (at least two digits), "_" and its
// lower-cased name.
QString destinationSectionKey(const ConnectionRoute &route, const ConnectionDocument &document);
DestinationSectionTitle destinationSectionTitle(
    const ConnectionRoute &route, const ConnectionDocument &document);
} // namespace RouteListPresentation
