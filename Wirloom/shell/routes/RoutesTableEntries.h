#pragma once

#include "shell/RouteListPresentation.h"
#include "shell/RouteSortMode.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// One run of consecutive routes of the table that share a destination section key. Its header
// texts are those of its last route: two targets of one index whose names differ only in case
// share a key, and the later route names the section.
struct RouteDestinationSection {
    QString key;
    DestinationSectionTitle title;
    QList<ConnectionRoute> routes;

    // Runs, not buckets: only neighbours merge. One linear pass over routes already sorted.
    static QList<RouteDestinationSection> group(
        const QList<ConnectionRoute> &routes, const ConnectionDocument &document);
};

// What the routes table lists, top to bottom: section headers and rows in grouped order, or only
// rows in flat order. A row's lane alternates by its position within its section, so every
// section starts on a plain lane; in the flat list it alternates over the whole list.
struct RoutesTableEntries {
    struct Entry {
        // Index into `sections` for a header, -1 for a row.
        int section = -1;
        QUuid routeID;
        bool isAlternate = false;

        bool isHeader() const { return section >= 0; }
        bool operator==(const Entry &) const = default;
    };

    QList<RouteDestinationSection> sections;
    QList<Entry> entries;

    // Collapsed sections keep their header and hide their rows.
    static RoutesTableEntries make(const QList<ConnectionRoute> &visibleRoutes,
        const ConnectionDocument &document, RouteSortMode mode,
        const QSet<QString> &collapsedSectionKeys);
};
