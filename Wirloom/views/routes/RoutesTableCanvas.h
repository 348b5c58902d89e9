#pragma once

#include "shell/routes/RoutesTableEntries.h"

#include <QHash>
#include <QWidget>
#include <functional>

class AppModel;
class DestinationSectionHeader;
class QScrollArea;
class RouteTableRow;

// The scrolled content of the routes table: section headers and rows stacked at fixed heights.
// Widgets are kept by section key and route id and reused: a new list moves, updates and
// removes them in place, and a row or header is built only when it first comes within a screen
// of the viewport, so a show of hundreds of routes opens and scrolls without building them all.
class RoutesTableCanvas : public QWidget {
    Q_OBJECT
public:
    RoutesTableCanvas(AppModel &model, QScrollArea &area,
        std::function<void(const QString &key)> toggleCollapsed);

    void setEntries(const QList<ConnectionRoute> &visibleRoutes, RoutesTableEntries entries,
        const QSet<QString> &collapsedSectionKeys);
    // The selection changed: lanes, checkboxes and group buttons follow.
    void showSelection();
    // Builds what is near the viewport.
    void buildNearViewport();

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

    AppModel &m_model;
    QScrollArea &m_area;
    std::function<void(const QString &)> m_toggleCollapsed;
    QHash<QUuid, ConnectionRoute> m_routes;
    RoutesTableEntries m_entries;
    QSet<QString> m_collapsed;
    QList<int> m_offsets;
    QHash<QUuid, RouteTableRow *> m_rows;
    QHash<QString, DestinationSectionHeader *> m_headers;
};
