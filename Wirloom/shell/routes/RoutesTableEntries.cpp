/*
 * Turns the visible routes into the flat list of headers and rows the table shows. Sorting by
 * input yields rows alone; any other mode first groups the routes into runs, then emits a header
 * for each run and its rows unless the run's key is collapsed. Header entries point into the
 * sections by index, so the two lists must keep the same order.
 */
#include "RoutesTableEntries.h"

QList<RouteDestinationSection> RouteDestinationSection::group(
    const QList<ConnectionRoute> &routes, const ConnectionDocument &document)
{
    QList<RouteDestinationSection> sections;
    for (const ConnectionRoute &route : routes) {
        const QString key = RouteListPresentation::destinationSectionKey(route, document);
        const DestinationSectionTitle title
            = RouteListPresentation::destinationSectionTitle(route, document);
        // Only the last run is compared: keys A, A, B, A give three sections, and collapsing A
        // later hides the rows of both A sections.
        if (!sections.isEmpty() && sections.last().key == key) {
            sections.last().title = title;
            sections.last().routes.append(route);
        } else {
            sections.append({ key, title, { route } });
        }
    }
    return sections;
}

RoutesTableEntries RoutesTableEntries::make(const QList<ConnectionRoute> &visibleRoutes,
    const ConnectionDocument &document, RouteSortMode mode,
    const QSet<QString> &collapsedSectionKeys)
{
    RoutesTableEntries table;
    if (mode == RouteSortMode::byInput) {
        for (qsizetype position = 0; position < visibleRoutes.size(); ++position)
            table.entries.append({ -1, visibleRoutes.at(position).id, position % 2 == 1 });
        return table;
    }
    table.sections = RouteDestinationSection::group(visibleRoutes, document);
    for (int index = 0; index < table.sections.size(); ++index) {
        const RouteDestinationSection &section = table.sections.at(index);
        table.entries.append({ index, {}, false });
        if (collapsedSectionKeys.contains(section.key))
            continue;
        for (qsizetype position = 0; position < section.routes.size(); ++position)
            table.entries.append({ -1, section.routes.at(position).id, position % 2 == 1 });
    }
    return table;
}
