#pragma once

#include "shell/routes/RoutesTableEntries.h"

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>

class AppModel;
class DestinationSectionHeader;
class QScrollArea;
class RouteTableRow;

// The scrolled content of the routes table: section headers and rows stacked at fixed heights.
// Widgets are kept by section key and route id and reused: a new list moves, updates and
// removes them in place. What the viewport shows is built at once; the rows a screen above and two
// below are built ahead in idle time, a little at a time, so that a scroll finds its rows ready
// and a show of hundreds of routes opens and scrolls without building them all. A row outside
// those screens is taken for a route scrolled into view, so a scroll mostly rebinds rows and the
// number of rows stays bounded.
class RoutesTableCanvas : public QWidget {
    Q_OBJECT
public:
    RoutesTableCanvas(AppModel &model, QScrollArea &area,
        std::function<void(const QString &key)> toggleCollapsed);

    void setEntries(const QList<ConnectionRoute> &visibleRoutes, RoutesTableEntries entries,
        const QSet<QString> &collapsedSectionKeys);
    // The selection changed: lanes, checkboxes and group buttons follow.
    void showSelection();
    // Builds what the viewport shows, and schedules the rows near it.
    void buildNearViewport();
    // Rows near the viewport still wait to be built in idle time.
    bool isBuildingAhead() const { return m_buildAhead.isActive(); }

    const RoutesTableEntries &entries() const { return m_entries; }
    RouteTableRow *row(const QUuid &routeID) const { return m_rows.value(routeID); }
    DestinationSectionHeader *header(const QString &key) const { return m_headers.value(key); }
    int builtRowCount() const { return static_cast<int>(m_rows.size()); }
    // The top of each entry, then the total height.
    const QList<int> &offsets() const { return m_offsets; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int heightOf(const RoutesTableEntries::Entry &entry) const;
    void place(int index);
    void build(int index);
    void updateHeader(DestinationSectionHeader &header, int section) const;
    void dropWidgetsNotListed();
    // Entries whose extent meets [top, bottom) in canvas coordinates, as [first, end).
    std::pair<int, int> entriesBetween(int top, int bottom) const;
    // The entries from a screen above the viewport to two below it: built ahead, and kept.
    std::pair<int, int> entriesNearViewport() const;
    bool isBuilt(int index) const;
    // A row far from the viewport, neither focused nor pressed, taken out of the built rows.
    RouteTableRow *takeSpareRow();
    void buildAhead();

    AppModel &m_model;
    QScrollArea &m_area;
    std::function<void(const QString &)> m_toggleCollapsed;
    QHash<QUuid, ConnectionRoute> m_routes;
    RoutesTableEntries m_entries;
    QSet<QString> m_collapsed;
    QList<int> m_offsets;
    QHash<QUuid, int> m_indexOf;
    QHash<QUuid, RouteTableRow *> m_rows;
    QHash<QString, DestinationSectionHeader *> m_headers;
    QTimer m_buildAhead;
};
